package com.kelvora.authority;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * A web address that signed documents are posted to, as a publishing site or the renewal
 * service would take them. POST /upload[?answer=TEXT&status=N] keeps the body with its
 * Cookie and Content-Type headers as files of the data folder (uploads/upload-N.body and
 * uploads/upload-N.headers: "cookie: ..." and "content-type: ..." lines), and answers the text TEXT (default "0 upload-N") with status N (default 200).
 * Bodies over 64 MiB are refused with 413.
 */
final class UploadRecorder implements HttpHandler {
    static final int MAX_BODY = 64 << 20;

    private final Path folder;
    private int count;

    UploadRecorder(Path dataFolder) {
        this.folder = dataFolder.resolve("uploads");
    }

    @Override
    public void handle(HttpExchange ex) throws IOException {
        try {
            if (!"POST".equalsIgnoreCase(ex.getRequestMethod())) {
                reply(ex, 405, "POST a document\n");
                return;
            }
            Map<String, String> query = new LinkedHashMap<>();
            AdminServer.parse(ex.getRequestURI().getRawQuery(), query);
            byte[] body = ex.getRequestBody().readNBytes(MAX_BODY + 1);
            if (body.length > MAX_BODY) {
                reply(ex, 413, "too large\n");
                return;
            }
            int n = record(body, header(ex, "Cookie"), header(ex, "Content-Type"));
            int status = Integer.parseInt(query.getOrDefault("status", "200"));
            reply(ex, status, query.getOrDefault("answer", "0 upload-" + n));
        } catch (RuntimeException e) {
            reply(ex, 400, "error: " + e.getMessage() + "\n");
        } finally {
            ex.close();
        }
    }

    /** The body first, the headers last: a reader that sees the headers file sees both. */
    private synchronized int record(byte[] body, String cookie, String contentType) throws IOException {
        int n = ++count;
        Files.createDirectories(folder);
        Files.write(folder.resolve("upload-" + n + ".body"), body);
        Path headers = folder.resolve("upload-" + n + ".headers");
        Path part = folder.resolve("upload-" + n + ".headers.part");
        Files.writeString(part, "cookie: " + cookie + "\ncontent-type: " + contentType + "\n");
        Files.move(part, headers, java.nio.file.StandardCopyOption.ATOMIC_MOVE);
        return n;
    }

    private static String header(HttpExchange ex, String name) {
        String v = ex.getRequestHeaders().getFirst(name);
        return v == null ? "" : v;
    }

    private static void reply(HttpExchange ex, int status, String text) throws IOException {
        byte[] body = text.getBytes(StandardCharsets.UTF_8);
        ex.getResponseHeaders().set("Content-Type", "text/plain; charset=utf-8");
        ex.sendResponseHeaders(status, body.length == 0 ? -1 : body.length);
        if (body.length == 0) return;
        try (OutputStream out = ex.getResponseBody()) {
            out.write(body);
        }
    }
}
