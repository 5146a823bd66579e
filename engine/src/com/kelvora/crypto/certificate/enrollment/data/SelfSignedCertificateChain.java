package com.kelvora.crypto.certificate.enrollment.data;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.KeySource;
import java.security.cert.X509Certificate;

/** A provisional chain: a key with its self-signed certificate, waiting for the authority. */
public class SelfSignedCertificateChain extends PrivateKeyCertificateChain {
    public SelfSignedCertificateChain(X509Certificate[] chain, KeySource keySource) {
        super(chain, keySource);
    }
}
