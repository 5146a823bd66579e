package com.kelvora.crypto.certificate.status;

import org.bouncycastle.ocsp.CertificateStatus;

/** The responder vouches that the certificate is not revoked. */
public class GoodStatus implements CertificateStatus {
    public GoodStatus() {}
}
