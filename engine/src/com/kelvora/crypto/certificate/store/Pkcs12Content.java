package com.kelvora.crypto.certificate.store;

import java.security.PrivateKey;
import java.security.cert.X509Certificate;

/** What one PKCS#12 file holds for us: the chain (end entity first) and, when opened, its key. */
public final class Pkcs12Content {
    public final X509Certificate[] chain;
    public final PrivateKey key;

    public Pkcs12Content(X509Certificate[] chain, PrivateKey key) {
        this.chain = chain;
        this.key = key;
    }
}
