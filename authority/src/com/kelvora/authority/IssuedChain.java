package com.kelvora.authority;

import java.security.PrivateKey;
import java.security.cert.X509Certificate;

/** A new key with its chain, end entity first. */
public final class IssuedChain {
    public final PrivateKey key;
    public final X509Certificate[] chain;

    public IssuedChain(PrivateKey key, X509Certificate[] chain) {
        this.key = key;
        this.chain = chain;
    }
}
