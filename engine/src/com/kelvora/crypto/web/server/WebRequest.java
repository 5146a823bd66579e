package com.kelvora.crypto.web.server;

import com.sun.net.httpserver.Headers;
import com.sun.net.httpserver.HttpExchange;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * One request of a page that passed the origin and size checks: its origin, parameters and
 * body. It is answered exactly once, from any thread, possibly long after the handler
 * returned (an identification waits for the user); the answer carries the CORS headers
 * for the origin that asked, never a wildcard.
 */
public final class WebRequest {
    private final HttpExchange exchange;
    private final String origin;
    private final Map<String, String> parameters;
    private final byte[] body;
    private final AtomicBoolean answered = new AtomicBoolean();

    WebRequest(HttpExchange exchange, String origin, Map<String, String> parameters, byte[] body) {
        this.exchange = exchange;
        this.origin = origin;
        this.parameters = parameters;
        this.body = body;
    }

    public String origin() {
        return origin;
    }

    /** The decoded query parameters; each name at most once. */
    public Map<String, String> parameters() {
        return parameters;
    }

    public byte[] body() {
        return body;
    }

    public boolean isAnswered() {
        return answered.get();
    }

    /** Sends the answer; false when the request was answered before. */
    public boolean answer(int status, String text) {
        if (!answered.compareAndSet(false, true)) return false;
        try {
            send(exchange, origin, status, text);
        } catch (IOException e) {
            // The page went away; nobody is left to tell.
        }
        return true;
    }

    /**
     * A plain-text answer; with an origin, tied to it. 204 and 304 carry no body.
     */
    static void send(HttpExchange exchange, String origin, int status, String text) throws IOException {
        try {
            Headers h = exchange.getResponseHeaders();
            if (origin != null) CorsHeaders.addTo(h, origin);
            h.set("Cache-Control", "no-store");
            h.set("X-Content-Type-Options", "nosniff");
            byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
            boolean noBody = status == 204 || status == 304;
            if (!noBody) h.set("Content-Type", "text/plain; charset=utf-8");
            exchange.sendResponseHeaders(status, noBody ? -1 : (bytes.length == 0 ? -1 : bytes.length));
            if (!noBody && bytes.length > 0) {
                try (OutputStream out = exchange.getResponseBody()) {
                    out.write(bytes);
                }
            }
        } finally {
            exchange.close();
        }
    }
}
