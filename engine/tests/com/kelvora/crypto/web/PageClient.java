package com.kelvora.crypto.web;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;

/**
 * Speaks to a local server as a browser's fetch() does, byte for byte: the request line,
 * Host, Origin and the headers the page's fetch adds (preflights with
 * Access-Control-Request-Method/-Headers/-Private-Network), then the body. Chunked bodies
 * too, as a page streaming its upload sends them.
 */
final class PageClient {
    static final class Answer {
        final int status;
        final Map<String, String> headers; // names in lower case
        final String body;

        Answer(int status, Map<String, String> headers, String body) {
            this.status = status;
            this.headers = headers;
            this.body = body;
        }

        String header(String name) {
            return headers.get(name.toLowerCase(Locale.ROOT));
        }
    }

    private PageClient() {}

    static Answer preflight(int port, String path, String origin) throws IOException {
        return exchange(port, "OPTIONS", path, origin,
                "Access-Control-Request-Method: POST\r\n"
                        + "Access-Control-Request-Headers: content-type\r\n"
                        + "Access-Control-Request-Private-Network: true\r\n",
                null, false);
    }

    /** origin null: no Origin header at all. */
    static Answer post(int port, String pathAndQuery, String origin, byte[] body) throws IOException {
        return exchange(port, "POST", pathAndQuery, origin, "Content-Type: application/octet-stream\r\n", body, false);
    }

    static Answer postChunked(int port, String pathAndQuery, String origin, byte[] body) throws IOException {
        return exchange(port, "POST", pathAndQuery, origin, "Content-Type: application/octet-stream\r\n", body, true);
    }

    static Answer exchange(int port, String method, String target, String origin, String extraHeaders, byte[] body,
            boolean chunked) throws IOException {
        try (Socket s = new Socket(InetAddress.getByName("127.0.0.1"), port)) {
            s.setSoTimeout(30_000);
            StringBuilder head = new StringBuilder();
            head.append(method).append(' ').append(target).append(" HTTP/1.1\r\n");
            head.append("Host: 127.0.0.1:").append(port).append("\r\n");
            head.append("Connection: close\r\n");
            head.append("Accept: */*\r\n");
            head.append("User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36\r\n");
            if (origin != null) head.append("Origin: ").append(origin).append("\r\n");
            head.append("Sec-Fetch-Mode: cors\r\nSec-Fetch-Site: cross-site\r\n");
            head.append(extraHeaders);
            if (body != null) {
                if (chunked) head.append("Transfer-Encoding: chunked\r\n");
                else head.append("Content-Length: ").append(body.length).append("\r\n");
            }
            head.append("\r\n");
            OutputStream out = s.getOutputStream();
            out.write(head.toString().getBytes(StandardCharsets.ISO_8859_1));
            if (body != null) {
                try {
                    if (chunked) {
                        for (int at = 0; at < body.length; at += 1024) {
                            int n = Math.min(1024, body.length - at);
                            out.write((Integer.toHexString(n) + "\r\n").getBytes(StandardCharsets.ISO_8859_1));
                            out.write(body, at, n);
                            out.write("\r\n".getBytes(StandardCharsets.ISO_8859_1));
                        }
                        out.write("0\r\n\r\n".getBytes(StandardCharsets.ISO_8859_1));
                    } else {
                        out.write(body);
                    }
                } catch (IOException e) {
                    // A server that refuses the body early may close before we finish; read its answer.
                }
            }
            out.flush();
            return read(s.getInputStream());
        }
    }

    private static Answer read(InputStream in) throws IOException {
        ByteArrayOutputStream all = new ByteArrayOutputStream();
        byte[] buffer = new byte[8192];
        int n;
        try {
            while ((n = in.read(buffer)) > 0) all.write(buffer, 0, n);
        } catch (java.net.SocketException e) {
            // A reset after the answer arrived.
        }
        String text = all.toString(StandardCharsets.UTF_8);
        int end = text.indexOf("\r\n\r\n");
        if (end < 0) throw new IOException("no answer: " + text);
        String[] lines = text.substring(0, end).split("\r\n");
        int status = Integer.parseInt(lines[0].split(" ")[1]);
        Map<String, String> headers = new LinkedHashMap<>();
        for (int i = 1; i < lines.length; i++) {
            int colon = lines[i].indexOf(':');
            String name = lines[i].substring(0, colon).trim().toLowerCase(Locale.ROOT);
            String value = lines[i].substring(colon + 1).trim();
            headers.merge(name, value, (a, b) -> a + ", " + b);
        }
        return new Answer(status, headers, text.substring(end + 4));
    }
}
