package com.kelvora.crypto.web.server;

import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;

/** The parameters of a query string as pages build them (URLSearchParams: UTF-8, '+' for blank). */
final class QueryParameters {
    private QueryParameters() {}

    /** Each name at most once: two values for one name make the request ambiguous, so it is refused. */
    static Map<String, String> parse(String rawQuery) {
        Map<String, String> out = new LinkedHashMap<>();
        if (rawQuery == null || rawQuery.isEmpty()) return Collections.unmodifiableMap(out);
        for (String pair : rawQuery.split("&")) {
            if (pair.isEmpty()) continue;
            int eq = pair.indexOf('=');
            String name = decode(eq < 0 ? pair : pair.substring(0, eq));
            String value = eq < 0 ? "" : decode(pair.substring(eq + 1));
            if (out.putIfAbsent(name, value) != null) {
                throw new IllegalArgumentException("parameter given twice: " + name);
            }
        }
        return Collections.unmodifiableMap(out);
    }

    private static String decode(String s) {
        return URLDecoder.decode(s, StandardCharsets.UTF_8);
    }
}
