package com.kelvora.crypto.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.MalformedURLException;
import java.net.URL;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLSocketFactory;

/**
 * One HTTP(S) POST of a DER request to a service (RFC 3161 3.4, RFC 6960 A.1). The answer
 * is read whatever its status, bounded in size, so callers can tell a refusal from a failure.
 * The caller's proxy (CryptoService.setProxyHost) is used except for loopback addresses.
 *
 * Connections are kept alive (HTTP/1.1 persistent connections, per address and TLS
 * context): a connection whose answer was read whole goes back to the JDK's cache of idle
 * connections for the next request. The request is buffered, not streamed, so it leaves in
 * one write with its headers, and the JDK sends it again on a fresh connection when an idle
 * one turns out to have been closed by the server; a failure on a fresh connection is
 * reported as before.
 */
public final class HttpPost {
    /** No answer of ours is larger; a bigger one is not a service of ours. */
    static final int MAX_ANSWER = 1 << 20;

    public static final class Answer {
        public final int status;
        public final String contentType;
        public final byte[] body;

        Answer(int status, String contentType, byte[] body) {
            this.status = status;
            this.contentType = contentType == null ? "" : contentType;
            this.body = body;
        }
    }

    private HttpPost() {}

    /** tls: the client's TLS context for https addresses, or null for the JDK's default. */
    public static Answer post(String address, String contentType, byte[] request, SSLSocketFactory tls, int timeoutMillis)
            throws IOException {
        URL url;
        try {
            url = new URL(address);
        } catch (MalformedURLException e) {
            throw new IOException("not an address: " + address);
        }
        if (!url.getProtocol().equals("http") && !url.getProtocol().equals("https")) {
            throw new IOException("not an HTTP address: " + address);
        }
        HttpURLConnection c = ProxiedConnection.open(url);
        if (c instanceof HttpsURLConnection && tls != null) ((HttpsURLConnection) c).setSSLSocketFactory(tls);
        c.setConnectTimeout(timeoutMillis);
        c.setReadTimeout(timeoutMillis);
        c.setInstanceFollowRedirects(false);
        c.setDoOutput(true);
        c.setRequestMethod("POST");
        c.setRequestProperty("Content-Type", contentType);
        boolean whole = false;
        try {
            try (OutputStream out = c.getOutputStream()) {
                out.write(request);
            }
            int status = c.getResponseCode();
            InputStream in = status >= 400 ? c.getErrorStream() : c.getInputStream();
            byte[] body = new byte[0];
            if (in != null) {
                try (InputStream i = in) {
                    body = i.readNBytes(MAX_ANSWER + 1);
                }
            }
            if (body.length > MAX_ANSWER) throw new IOException("answer larger than " + MAX_ANSWER + " bytes");
            whole = true;
            return new Answer(status, c.getContentType(), body);
        } finally {
            // A connection left in any other state is closed, never reused.
            if (!whole) c.disconnect();
        }
    }
}
