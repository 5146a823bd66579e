package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.net.HttpPost;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.X509Certificate;
import java.util.Map;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLSocketFactory;
import javax.net.ssl.TrustManagerFactory;

/**
 * The exchanges with the authority's enrolment services. Over HTTPS the server must build to
 * one of the engine's trust anchors. No connection or no answer is an IOException; an answer
 * that refuses (any status but 200 and 204) is a RemoteSevereException with the authority's
 * reason.
 */
final class AuthorityClient {
    /** An answer: 200 with its body, or 204 (null body) for "nothing yet". */
    static final class Reply {
        final byte[] body;

        Reply(byte[] body) {
            this.body = body;
        }

        boolean empty() {
            return body == null;
        }
    }

    private final EngineSettings settings;

    AuthorityClient(EngineSettings settings) {
        this.settings = settings;
    }

    Reply postForm(String addressKey, Map<String, String> form) throws IOException, RemoteSevereException {
        StringBuilder b = new StringBuilder();
        for (Map.Entry<String, String> e : form.entrySet()) {
            if (b.length() > 0) b.append('&');
            b.append(URLEncoder.encode(e.getKey(), StandardCharsets.UTF_8)).append('=')
                    .append(URLEncoder.encode(e.getValue() == null ? "" : e.getValue(), StandardCharsets.UTF_8));
        }
        return post(addressKey, "application/x-www-form-urlencoded", b.toString().getBytes(StandardCharsets.UTF_8));
    }

    Reply post(String addressKey, String contentType, byte[] body) throws IOException, RemoteSevereException {
        String address = settings.address(addressKey);
        if (address.isEmpty()) throw new IOException("no address set for " + addressKey);
        HttpPost.Answer a = HttpPost.post(address, contentType, body, tls(), settings.networkTimeoutMillis());
        if (a.status == 200) return new Reply(a.body);
        if (a.status == 204) return new Reply(null);
        String why = new String(a.body, StandardCharsets.UTF_8).trim();
        if (why.length() > 300) why = why.substring(0, 300);
        throw new RemoteSevereException("the authority answered " + a.status + " at " + address
                + (why.isEmpty() ? "" : ": " + why));
    }

    private SSLSocketFactory tls() throws IOException {
        try {
            KeyStore trust = KeyStore.getInstance("PKCS12");
            trust.load(null, null);
            int i = 0;
            for (X509Certificate a : TrustAnchors.load(settings.trustFolder()).certificates()) {
                trust.setCertificateEntry("anchor" + i++, a);
            }
            TrustManagerFactory tmf = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
            tmf.init(trust);
            SSLContext ctx = SSLContext.getInstance("TLS");
            ctx.init(null, tmf.getTrustManagers(), null);
            return ctx.getSocketFactory();
        } catch (GeneralSecurityException e) {
            throw new IOException("TLS context: " + e.getMessage(), e);
        }
    }
}
