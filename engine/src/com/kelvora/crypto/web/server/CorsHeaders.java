package com.kelvora.crypto.web.server;

import com.sun.net.httpserver.Headers;

/**
 * The cross-origin headers of our answers (Fetch standard, CORS protocol) and of the Private
 * Network Access preflight that browsers send before a public page may reach a loopback
 * address. Every answer names the one origin that asked and varies by it, so a cache never
 * hands one page's answer to another.
 */
final class CorsHeaders {
    static final String ALLOWED_METHODS = "POST, OPTIONS";
    /** Pages send their document as application/octet-stream, which needs a preflight. */
    static final String ALLOWED_HEADERS = "Content-Type";
    static final String PREFLIGHT_MAX_AGE = "600";

    private CorsHeaders() {}

    static void addTo(Headers h, String origin) {
        h.set("Access-Control-Allow-Origin", origin);
        h.add("Vary", "Origin");
    }

    /** The answer to a preflight of an allowed origin. */
    static void addPreflight(Headers request, Headers answer) {
        answer.set("Access-Control-Allow-Methods", ALLOWED_METHODS);
        answer.set("Access-Control-Allow-Headers", ALLOWED_HEADERS);
        answer.set("Access-Control-Max-Age", PREFLIGHT_MAX_AGE);
        String pna = request.getFirst("Access-Control-Request-Private-Network");
        if (pna != null && pna.trim().equalsIgnoreCase("true")) {
            answer.set("Access-Control-Allow-Private-Network", "true");
        }
    }
}
