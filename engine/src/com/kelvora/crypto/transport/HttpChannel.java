package com.kelvora.crypto.transport;

import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.net.ProxiedConnection;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.transport.data.HttpConfiguration;
import com.kelvora.crypto.transport.data.SendFormat;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.MalformedURLException;
import java.net.URL;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Base64;
import java.util.Comparator;
import java.util.stream.Stream;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLSocketFactory;
import org.bouncycastle.cms.CMSException;

/**
 * HTTP and HTTPS for transport. send POSTs the signed file to the destination (the
 * configured address when the destination is empty) in the configured format, with the
 * configured cookie, and keeps the answer text in the configuration; it is true exactly for
 * a 2xx answer. receive GETs the configured address and reads the answer as a signed file.
 * HTTPS trusts the engine's trust store only; the engine's proxy is used except for
 * loopback addresses; connect and read time out after network.timeout.ms; redirects are
 * not followed (a signed file is never posted somewhere its sender did not name). A received
 * file is streamed to disk and refused past transport.receive.max.mib (default 1024 MiB).
 */
final class HttpChannel implements Channel {
    /** Answer texts are short; anything longer is cut here. */
    static final int MAX_ANSWER = 1 << 20;

    private final HttpConfiguration configuration;
    private final SignatureService signatures;
    private final EngineSettings settings;
    private SSLSocketFactory tls;

    HttpChannel(HttpConfiguration configuration, SignatureService signatures, EngineSettings settings)
            throws IOException {
        this.configuration = configuration;
        this.signatures = signatures;
        this.settings = settings;
        address(configuration.getUrl());
    }

    @Override
    public boolean send(SignedData data, String destination) throws IOException {
        URL url = address(destination == null || destination.trim().isEmpty() ? configuration.getUrl() : destination.trim());
        configuration.recordResponse("");
        OutgoingFile file = OutgoingFile.of(signatures, data, settings.tempFolder());
        HttpURLConnection c = null;
        try {
            c = open(url);
            Body body = Body.of(configuration.sendFormat(), file);
            c.setDoOutput(true);
            c.setRequestMethod("POST");
            c.setRequestProperty("Content-Type", body.contentType);
            String cookie = configuration.getCookie();
            if (!cookie.isEmpty()) c.setRequestProperty("Cookie", cookie);
            c.setFixedLengthStreamingMode(body.length);
            try (OutputStream out = c.getOutputStream()) {
                body.writeTo(out);
            }
            int status = c.getResponseCode();
            configuration.recordResponse(answerText(c, status));
            return status >= 200 && status < 300;
        } finally {
            if (c != null) c.disconnect();
            file.release();
        }
    }

    @Override
    public SignedData receive() throws IOException, CMSException, RemoteSevereException {
        URL url = address(configuration.getUrl());
        HttpURLConnection c = open(url);
        Path folder = null;
        try {
            c.setRequestMethod("GET");
            int status = c.getResponseCode();
            if (status != HttpURLConnection.HTTP_OK) {
                throw new RemoteSevereException("HTTP " + status + " from " + url);
            }
            // The engine reads signed files by path; the download goes to a private folder
            // under the name the address gives it (the content's name when it carries none).
            Files.createDirectories(settings.tempFolder());
            folder = Files.createTempDirectory(settings.tempFolder(), "kelvora-receive-");
            Path file = folder.resolve(downloadName(url));
            try (InputStream in = c.getInputStream()) {
                copyAtMost(in, file, settings.receiveLimitBytes(), url);
            }
            return signatures.readSignedData(file.toString());
        } finally {
            c.disconnect();
            if (folder != null) deleteTree(folder);
        }
    }

    /** Streams the answer to file; an answer longer than limit bytes fails before it is read whole. */
    static void copyAtMost(InputStream in, Path file, long limit, URL url) throws IOException {
        byte[] buffer = new byte[1 << 16];
        long total = 0;
        try (OutputStream out = Files.newOutputStream(file, StandardOpenOption.CREATE_NEW)) {
            for (int n; (n = in.read(buffer)) > 0;) {
                total += n;
                if (total > limit) {
                    throw new IOException("the answer of " + url + " is larger than " + limit + " bytes");
                }
                out.write(buffer, 0, n);
            }
        }
    }

    @Override
    public void close() {}

    private HttpURLConnection open(URL url) throws IOException {
        HttpURLConnection c = ProxiedConnection.open(url);
        if (c instanceof HttpsURLConnection) {
            if (tls == null) tls = TrustStoreTls.create(settings);
            ((HttpsURLConnection) c).setSSLSocketFactory(tls);
        }
        int timeout = settings.networkTimeoutMillis();
        c.setConnectTimeout(timeout);
        c.setReadTimeout(timeout);
        c.setInstanceFollowRedirects(false);
        c.setUseCaches(false);
        return c;
    }

    static URL address(String text) throws IOException {
        URL url;
        try {
            url = new URL(text == null ? "" : text);
        } catch (MalformedURLException e) {
            throw new IOException("not an address: " + text);
        }
        String p = url.getProtocol();
        if (!p.equals("http") && !p.equals("https")) throw new IOException("not an HTTP address: " + text);
        if (url.getHost().isEmpty()) throw new IOException("no host in " + text);
        return url;
    }

    /** The answer's text in its declared charset (UTF-8 when none), cut at MAX_ANSWER bytes. */
    private static String answerText(HttpURLConnection c, int status) throws IOException {
        InputStream in = status >= 400 ? c.getErrorStream() : c.getInputStream();
        if (in == null) return "";
        byte[] body;
        try (InputStream i = in) {
            body = i.readNBytes(MAX_ANSWER);
        }
        return new String(body, charsetOf(c.getContentType()));
    }

    static Charset charsetOf(String contentType) {
        if (contentType != null) {
            for (String param : contentType.split(";")) {
                String p = param.trim();
                if (p.regionMatches(true, 0, "charset=", 0, 8)) {
                    try {
                        return Charset.forName(p.substring(8).replace("\"", "").trim());
                    } catch (RuntimeException e) {
                        break;
                    }
                }
            }
        }
        return StandardCharsets.UTF_8;
    }

    /** The last element of the address's path, kept to safe characters; "received.slc" when empty. */
    static String downloadName(URL url) {
        String path = url.getPath();
        String last = path.substring(path.lastIndexOf('/') + 1);
        StringBuilder b = new StringBuilder();
        for (char ch : last.toCharArray()) {
            b.append(Character.isLetterOrDigit(ch) || ch == '.' || ch == '-' || ch == '_' ? ch : '_');
        }
        String name = b.toString();
        if (name.isEmpty() || name.chars().allMatch(ch -> ch == '.')) return "received.slc";
        return name;
    }

    private static void deleteTree(Path folder) {
        try (Stream<Path> all = Files.walk(folder)) {
            all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            // the folder is private; a leftover is harmless
        }
    }

    /** A request body of known length in one of the send formats. */
    private static final class Body {
        final String contentType;
        final long length;
        private final byte[] head;
        private final byte[] tail;
        private final OutgoingFile file;
        private final boolean base64;

        private Body(String contentType, byte[] head, OutgoingFile file, boolean base64, byte[] tail) {
            this.head = head;
            this.file = file;
            this.base64 = base64;
            this.tail = tail;
            long n = file.bytes.length();
            this.length = head.length + (base64 ? 4 * ((n + 2) / 3) : n) + tail.length;
            this.contentType = contentType;
        }

        static Body of(SendFormat format, OutgoingFile file) {
            switch (format) {
                case BASE64:
                    return new Body("text/plain; charset=US-ASCII", new byte[0], file, true, new byte[0]);
                case MULTIPART: {
                    String boundary = "kelvora-" + java.util.UUID.randomUUID();
                    String name = file.name.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
                    String head = "--" + boundary + "\r\n"
                            + "Content-Disposition: form-data; name=\"name\"\r\n\r\n" + name + "\r\n"
                            + "--" + boundary + "\r\n"
                            + "Content-Disposition: form-data; name=\"file\"; filename=\"" + name + "\"\r\n"
                            + "Content-Type: application/pkcs7-mime; smime-type=signed-data\r\n\r\n";
                    String tail = "\r\n--" + boundary + "--\r\n";
                    return new Body("multipart/form-data; boundary=" + boundary, head.getBytes(StandardCharsets.UTF_8),
                            file, false, tail.getBytes(StandardCharsets.UTF_8));
                }
                default:
                    return new Body("application/pkcs7-mime; smime-type=signed-data; name=\"" + headerSafe(file.name) + "\"",
                            new byte[0], file, false, new byte[0]);
            }
        }

        void writeTo(OutputStream out) throws IOException {
            out.write(head);
            try (InputStream in = file.bytes.open()) {
                if (base64) {
                    // The encoder's stream writes its last group on close; the connection stays open.
                    OutputStream enc = Base64.getEncoder().wrap(new NonClosing(out));
                    in.transferTo(enc);
                    enc.close();
                } else {
                    in.transferTo(out);
                }
            }
            out.write(tail);
        }

        /** A header parameter in printable ASCII: other characters become "_". */
        private static String headerSafe(String s) {
            StringBuilder b = new StringBuilder();
            for (char ch : s.toCharArray()) b.append(ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\' ? ch : '_');
            return b.toString();
        }
    }

    private static final class NonClosing extends java.io.FilterOutputStream {
        NonClosing(OutputStream out) {
            super(out);
        }

        @Override
        public void write(byte[] b, int off, int len) throws IOException {
            out.write(b, off, len);
        }

        @Override
        public void close() throws IOException {
            flush();
        }
    }
}
