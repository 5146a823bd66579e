package com.kelvora.crypto.transport;

import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.X509Certificate;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLSocketFactory;
import javax.net.ssl.TrustManagerFactory;

/**
 * TLS for transport: a server is trusted when its chain ends at one of the engine's trust
 * anchors, nothing else (not the JDK's own list). No anchors means no server is trusted.
 */
final class TrustStoreTls {
    private TrustStoreTls() {}

    static SSLSocketFactory create(EngineSettings settings) throws IOException {
        try {
            KeyStore trust = KeyStore.getInstance("PKCS12");
            trust.load(null, null);
            int i = 0;
            for (X509Certificate a : TrustAnchors.load(settings.trustFolder()).certificates()) {
                trust.setCertificateEntry("anchor" + i++, a);
            }
            TrustManagerFactory tmf = TrustManagerFactory.getInstance("PKIX");
            tmf.init(trust);
            SSLContext ctx = SSLContext.getInstance("TLS");
            ctx.init(null, tmf.getTrustManagers(), null);
            return ctx.getSocketFactory();
        } catch (GeneralSecurityException e) {
            throw new IOException("TLS context: " + e.getMessage(), e);
        }
    }
}
