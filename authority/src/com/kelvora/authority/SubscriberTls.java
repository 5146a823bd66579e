package com.kelvora.authority;

import com.sun.net.httpserver.HttpsConfigurator;
import com.sun.net.httpserver.HttpsParameters;
import java.math.BigInteger;
import java.net.Socket;
import java.security.KeyStore;
import java.security.cert.CertificateException;
import java.security.cert.X509Certificate;
import java.util.Date;
import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLEngine;
import javax.net.ssl.SSLParameters;
import javax.net.ssl.TrustManager;
import javax.net.ssl.X509ExtendedTrustManager;

/**
 * TLS for the services that admit only subscribers. The handshake asks for a client
 * certificate and lets any through; admitted() then decides per request, so a refused
 * client gets a plain HTTP 403 it can report instead of a torn connection. Admitted: a
 * certificate of the issuing CA, valid now and not revoked.
 */
final class SubscriberTls {
    private final CertificationAuthority ca;
    private final SSLContext context;

    SubscriberTls(CertificationAuthority ca) throws Exception {
        this.ca = ca;
        IssuedChain server = ca.serviceChain("tls", org.bouncycastle.asn1.x509.KeyPurposeId.id_kp_serverAuth);
        KeyStore keys = KeyStore.getInstance("PKCS12");
        keys.load(null, null);
        keys.setKeyEntry("server", server.key, new char[0], server.chain);
        KeyManagerFactory kmf = KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
        kmf.init(keys, new char[0]);
        context = SSLContext.getInstance("TLS");
        context.init(kmf.getKeyManagers(), new TrustManager[] {new AskAnyClient(ca.issuingCertificate())}, null);
    }

    HttpsConfigurator configurator() {
        return new HttpsConfigurator(context) {
            @Override
            public void configure(HttpsParameters params) {
                SSLParameters p = context.getDefaultSSLParameters();
                p.setWantClientAuth(true);
                params.setSSLParameters(p);
            }
        };
    }

    /** Whether the peer's chain is a subscriber's; the reason when not. */
    String refusal(java.security.cert.Certificate[] peer) {
        if (peer == null || peer.length == 0 || !(peer[0] instanceof X509Certificate)) return "no client certificate";
        X509Certificate c = (X509Certificate) peer[0];
        try {
            if (!c.getIssuerX500Principal().equals(ca.issuingCertificate().getSubjectX500Principal())) {
                return "not a certificate of this authority";
            }
            c.verify(ca.issuingCertificate().getPublicKey());
            c.checkValidity(new Date());
            BigInteger serial = c.getSerialNumber();
            if (ca.registry().revocation(serial) != null) return "certificate revoked";
            return null;
        } catch (Exception e) {
            return "certificate not accepted: " + e.getMessage();
        }
    }

    /** Lets every client chain through the handshake; refusal() judges it afterwards. */
    private static final class AskAnyClient extends X509ExtendedTrustManager {
        private final X509Certificate issuing;

        AskAnyClient(X509Certificate issuing) {
            this.issuing = issuing;
        }

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String authType) {}

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String authType, Socket socket) {}

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String authType, SSLEngine engine) {}

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String authType) throws CertificateException {
            throw new CertificateException("server side only");
        }

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String authType, Socket socket) throws CertificateException {
            throw new CertificateException("server side only");
        }

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String authType, SSLEngine engine)
                throws CertificateException {
            throw new CertificateException("server side only");
        }

        @Override
        public X509Certificate[] getAcceptedIssuers() {
            // Tells clients which of their certificates to present.
            return new X509Certificate[] {issuing};
        }
    }
}
