package org.bouncycastle.ocsp;

/** The responder does not know the certificate (or no responder could judge it). */
public class UnknownStatus implements CertificateStatus {
    public UnknownStatus() {}
}
