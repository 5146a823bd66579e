package com.kelvora.authority;

import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The authority's admin interface: HTTP on 127.0.0.1 only, on a free port. Parameters come
 * in the query string or as an application/x-www-form-urlencoded body (the fields of
 * SubjectRequest, plus password and home):
 *   /issue         issues a chain; answers the PKCS#12 file (application/x-pkcs12)
 *   /install       issues a chain into the home's local store; answers the file's path
 *   /trust         writes the authority's root into the home's trust store
 *   /builtin-key   issues the home's built-in signing key
 *   /root          answers the root certificate in PEM
 * Failures answer 400 with the reason as text. Further services (time stamps, OCSP) add
 * their own contexts to the same server.
 */
public final class AdminServer {
    private final HttpServer server;
    private final CertificationAuthority authority;
    private final HomeInstaller installer;

    public AdminServer(CertificationAuthority authority) throws IOException {
        this.authority = authority;
        this.installer = new HomeInstaller(authority);
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 16);
        server.createContext("/issue", guard(this::issue));
        server.createContext("/install", guard(this::install));
        server.createContext("/trust", guard(this::trust));
        server.createContext("/builtin-key", guard(this::builtinKey));
        server.createContext("/root", guard(this::root));
    }

    public HttpServer httpServer() {
        return server;
    }

    public int port() {
        return server.getAddress().getPort();
    }

    public void start() {
        server.start();
    }

    public void stop() {
        server.stop(0);
    }

    private interface Action {
        void handle(Map<String, String> params, HttpExchange ex) throws Exception;
    }

    private static HttpHandler guard(Action action) {
        return ex -> {
            try {
                action.handle(params(ex), ex);
            } catch (Exception e) {
                reply(ex, 400, "text/plain; charset=utf-8", ("error: " + e.getMessage() + "\n").getBytes(StandardCharsets.UTF_8));
            } finally {
                ex.close();
            }
        };
    }

    private void issue(Map<String, String> p, HttpExchange ex) throws Exception {
        IssuedChain chain = authority.issue(SubjectRequest.from(p));
        reply(ex, 200, "application/x-pkcs12", Pkcs12Codec.write(chain.key, chain.chain, password(p), null));
    }

    private void install(Map<String, String> p, HttpExchange ex) throws Exception {
        IssuedChain chain = authority.issue(SubjectRequest.from(p));
        text(ex, installer.installChain(home(p), chain, password(p)).toString());
    }

    private void trust(Map<String, String> p, HttpExchange ex) throws Exception {
        text(ex, installer.writeTrustAnchors(home(p)).toString());
    }

    private void builtinKey(Map<String, String> p, HttpExchange ex) throws Exception {
        if (!p.containsKey("cn")) p.put("cn", "Kelvora Notary");
        text(ex, installer.writeBuiltinKey(home(p), authority.issue(SubjectRequest.from(p))).toString());
    }

    private void root(Map<String, String> p, HttpExchange ex) throws Exception {
        reply(ex, 200, "application/x-pem-file", CertificationAuthority.pem(authority.root()).getBytes(StandardCharsets.US_ASCII));
    }

    static char[] password(Map<String, String> p) {
        String pw = p.get("password");
        if (pw == null) throw new IllegalArgumentException("password is required");
        return pw.toCharArray();
    }

    static Path home(Map<String, String> p) {
        String home = p.get("home");
        if (home == null || home.isEmpty()) throw new IllegalArgumentException("home is required");
        return Paths.get(home).toAbsolutePath().normalize();
    }

    private static void text(HttpExchange ex, String line) throws IOException {
        reply(ex, 200, "text/plain; charset=utf-8", (line + "\n").getBytes(StandardCharsets.UTF_8));
    }

    private static void reply(HttpExchange ex, int status, String type, byte[] body) throws IOException {
        ex.getResponseHeaders().set("Content-Type", type);
        ex.sendResponseHeaders(status, body.length);
        try (OutputStream out = ex.getResponseBody()) {
            out.write(body);
        }
    }

    private static Map<String, String> params(HttpExchange ex) throws IOException {
        Map<String, String> p = new LinkedHashMap<>();
        parse(ex.getRequestURI().getRawQuery(), p);
        if ("POST".equalsIgnoreCase(ex.getRequestMethod())) {
            byte[] body = ex.getRequestBody().readNBytes(1 << 16);
            parse(new String(body, StandardCharsets.UTF_8), p);
        }
        return p;
    }

    static void parse(String query, Map<String, String> into) {
        if (query == null || query.isEmpty()) return;
        for (String pair : query.split("&")) {
            if (pair.isEmpty()) continue;
            int eq = pair.indexOf('=');
            String k = URLDecoder.decode(eq < 0 ? pair : pair.substring(0, eq), StandardCharsets.UTF_8);
            String v = eq < 0 ? "" : URLDecoder.decode(pair.substring(eq + 1), StandardCharsets.UTF_8);
            into.put(k, v);
        }
    }
}
