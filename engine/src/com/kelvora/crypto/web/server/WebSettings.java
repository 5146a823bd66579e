package com.kelvora.crypto.web.server;

import com.kelvora.crypto.utils.EngineSettings;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * The settings of the local request servers, keys of {@code <home>/jre/engine.properties}:
 * <ul>
 * <li>{@code web.allowed.origins}: the origins (scheme://host[:port]) whose pages may use the
 * servers, separated by blanks or commas; none by default (the demo and the tests name the
 * local authority's pages).</li>
 * <li>{@code web.request.max.bytes}: the largest request body (a document) accepted.</li>
 * <li>{@code web.identification.timeout.ms}: how long a page waits for its identification
 * before it is answered that nobody answered.</li>
 * <li>{@code web.pending.max}: how many requests may wait in a server for the application.</li>
 * </ul>
 */
public final class WebSettings {
    public static final String ALLOWED_ORIGINS = "web.allowed.origins";
    public static final String MAX_REQUEST_BYTES = "web.request.max.bytes";
    public static final String IDENTIFICATION_TIMEOUT = "web.identification.timeout.ms";
    public static final String MAX_PENDING = "web.pending.max";

    // None: the pages that may use the servers are named by whoever installs them.
    static final String DEFAULT_ORIGINS = "";
    static final long DEFAULT_MAX_REQUEST_BYTES = 20L << 20;
    static final long DEFAULT_IDENTIFICATION_TIMEOUT = 120_000;
    static final int DEFAULT_MAX_PENDING = 4;

    private final List<String> allowedOrigins;
    private final long maxRequestBytes;
    private final long identificationTimeoutMillis;
    private final int maxPending;

    public WebSettings(List<String> allowedOrigins, long maxRequestBytes, long identificationTimeoutMillis, int maxPending) {
        List<String> origins = new ArrayList<>();
        for (String o : allowedOrigins) {
            String n = normaliseOrigin(o);
            if (!n.isEmpty()) origins.add(n);
        }
        this.allowedOrigins = Collections.unmodifiableList(origins);
        this.maxRequestBytes = Math.max(0, maxRequestBytes);
        this.identificationTimeoutMillis = Math.max(1, identificationTimeoutMillis);
        this.maxPending = Math.max(1, maxPending);
    }

    /** The settings of the current application home, read afresh. */
    public static WebSettings load() {
        EngineSettings s = EngineSettings.load();
        String origins = s.get(ALLOWED_ORIGINS);
        return new WebSettings(
                splitOrigins(origins == null ? DEFAULT_ORIGINS : origins),
                number(s.get(MAX_REQUEST_BYTES), DEFAULT_MAX_REQUEST_BYTES),
                number(s.get(IDENTIFICATION_TIMEOUT), DEFAULT_IDENTIFICATION_TIMEOUT),
                (int) Math.min(Integer.MAX_VALUE, number(s.get(MAX_PENDING), DEFAULT_MAX_PENDING)));
    }

    static List<String> splitOrigins(String value) {
        List<String> out = new ArrayList<>();
        for (String o : value.trim().split("[\\s,]+")) {
            if (!o.isEmpty()) out.add(o);
        }
        return out;
    }

    private static long number(String value, long fallback) {
        if (value == null) return fallback;
        try {
            return Long.parseLong(value.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    /** Browsers send origins in lower case without a trailing slash; settings may not. */
    static String normaliseOrigin(String origin) {
        String o = origin.trim();
        while (o.endsWith("/")) o = o.substring(0, o.length() - 1);
        return o.toLowerCase(Locale.ROOT);
    }

    /** True when a page of this origin may use the servers; "null" and "*" never match a setting. */
    public boolean allows(String origin) {
        if (origin == null) return false;
        String o = normaliseOrigin(origin);
        return !o.isEmpty() && !o.equals("null") && !o.equals("*") && allowedOrigins.contains(o);
    }

    public List<String> allowedOrigins() {
        return allowedOrigins;
    }

    public long maxRequestBytes() {
        return maxRequestBytes;
    }

    public long identificationTimeoutMillis() {
        return identificationTimeoutMillis;
    }

    public int maxPending() {
        return maxPending;
    }
}
