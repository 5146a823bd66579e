package com.kelvora.crypto.net;

import java.io.IOException;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLSocketFactory;
import javax.net.ssl.TrustManagerFactory;

/**
 * A TLS context that presents a signer's certificate chain as client certificate (services
 * that admit only subscribers) and trusts the servers whose chain ends at one of the
 * engine's trust anchors.
 *
 * The same key, chain and anchors give the same context: its session cache lets a new
 * connection resume the TLS session, and the JDK keeps idle HTTPS connections alive per
 * socket factory, so a batch of requests pays one client-certificate handshake instead of
 * one per request. Only a caller that holds the key itself (opened with its password) finds
 * the context that presents it.
 */
public final class ClientTls {
    /** Contexts kept at a time; a signing host uses one or two. */
    private static final int CAPACITY = 8;
    private static final Map<Identity, SSLSocketFactory> CONTEXTS = new LinkedHashMap<>(CAPACITY, 0.75f, true) {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Identity, SSLSocketFactory> eldest) {
            return size() > CAPACITY;
        }
    };

    private ClientTls() {}

    public static SSLSocketFactory create(PrivateKey key, X509Certificate[] chain, List<X509Certificate> anchors)
            throws IOException {
        Identity identity = new Identity(key, chain, anchors);
        synchronized (CONTEXTS) {
            SSLSocketFactory known = CONTEXTS.get(identity);
            if (known != null) return known;
        }
        SSLSocketFactory made = make(key, chain, anchors);
        synchronized (CONTEXTS) {
            CONTEXTS.put(identity, made);
        }
        return made;
    }

    private static SSLSocketFactory make(PrivateKey key, X509Certificate[] chain, List<X509Certificate> anchors)
            throws IOException {
        try {
            char[] pass = new char[0];
            KeyStore keys = KeyStore.getInstance("PKCS12");
            keys.load(null, null);
            keys.setKeyEntry("client", key, pass, chain);
            KeyManagerFactory kmf = KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
            kmf.init(keys, pass);
            KeyStore trust = KeyStore.getInstance("PKCS12");
            trust.load(null, null);
            int i = 0;
            for (X509Certificate a : anchors) trust.setCertificateEntry("anchor" + i++, a);
            TrustManagerFactory tmf = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
            tmf.init(trust);
            SSLContext ctx = SSLContext.getInstance("TLS");
            ctx.init(kmf.getKeyManagers(), tmf.getTrustManagers(), null);
            return ctx.getSocketFactory();
        } catch (GeneralSecurityException e) {
            throw new IOException("TLS client context: " + e.getMessage(), e);
        }
    }

    /** Key, chain and anchors compared by value (keys and certificates by their encodings). */
    private static final class Identity {
        private final PrivateKey key;
        private final List<X509Certificate> chain;
        private final List<X509Certificate> anchors;

        Identity(PrivateKey key, X509Certificate[] chain, List<X509Certificate> anchors) {
            this.key = key;
            this.chain = Arrays.asList(chain.clone());
            this.anchors = List.copyOf(anchors);
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof Identity)) return false;
            Identity o = (Identity) other;
            return key.equals(o.key) && chain.equals(o.chain) && anchors.equals(o.anchors);
        }

        @Override
        public int hashCode() {
            return 31 * chain.hashCode() + anchors.hashCode();
        }
    }
}
