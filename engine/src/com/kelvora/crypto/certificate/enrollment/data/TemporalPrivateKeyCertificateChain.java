package com.kelvora.crypto.certificate.enrollment.data;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.KeySource;
import java.security.cert.X509Certificate;

/**
 * The authority's answer for a chain of the store: the chain it issued (or the current one
 * when nothing new was issued) together with the store file that holds the matching key.
 * It becomes part of the store only when accepted with the key's password.
 */
public class TemporalPrivateKeyCertificateChain extends PrivateKeyCertificateChain {
    public TemporalPrivateKeyCertificateChain(X509Certificate[] issuedChain, KeySource keySource) {
        super(issuedChain, keySource);
    }
}
