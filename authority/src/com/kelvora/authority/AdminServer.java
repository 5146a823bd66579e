package com.kelvora.authority;

import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import com.sun.net.httpserver.HttpServer;
import com.sun.net.httpserver.HttpsExchange;
import com.sun.net.httpserver.HttpsServer;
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
 *   /revoke        revokes a certificate it issued: serial (hexadecimal), reason (CRLReason
 *                  number, default 0), time (ISO-8601, default now); answers "revoked SERIAL TIME REASON"
 *   /tsa           RFC 3161 time stamps over plain HTTP (for tests that need no TLS)
 *   /ocsp          the OCSP responder (RFC 6960 A.1, POST); certificates issued while the
 *                  server runs name it in their authority-information-access extension
 *   /pages/        test pages that use the engine's local web servers from a browser
 * Failures answer 400 with the reason as text.
 *
 * /issue, /install, /trust, /builtin-key and /revoke change what a home or the authority
 * trusts, and /publish, /request-file, /enrollment/pending and /enrollment/issue publish,
 * issue or show what only the operator may, so they all take POST only, with the token the server makes at start (token(), printed
 * by "serve") in the X-Authority-Token header, and only when the Host header and an Origin
 * header, if any, name this server (127.0.0.1 or localhost and its port). A web page the
 * person happens to visit can send neither the header nor its own origin as ours, so it
 * cannot overwrite a real home's built-in key or trust store.
 *
 * A second server, HTTPS on its own port, offers /tsa to subscribers only: the client
 * must present a valid, unrevoked certificate of the issuing CA, else it gets 403.
 */
public final class AdminServer {
    static {
        // The JDK's server writes an answer's headers and body apart; with Nagle's algorithm
        // the body then waits for the client's delayed ACK of the headers, about 40 ms per
        // request. Read once, when the JDK's server classes first load.
        if (System.getProperty("sun.net.httpserver.nodelay") == null) {
            System.setProperty("sun.net.httpserver.nodelay", "true");
        }
    }

    private final HttpServer server;
    private final CertificationAuthority authority;
    private final HomeInstaller installer;
    private final HttpsServer tlsServer;
    private final TimeStampAuthority tsa;
    private final OcspResponder ocsp;
    private final SubscriberTls subscribers;
    private final String token = newToken();

    public AdminServer(CertificationAuthority authority) throws Exception {
        this(authority, 0, 0);
    }

    /** Ports 0 take free ones. */
    public AdminServer(CertificationAuthority authority, int port, int tlsPort) throws Exception {
        this.authority = authority;
        this.installer = new HomeInstaller(authority);
        this.tsa = new TimeStampAuthority(authority);
        this.ocsp = new OcspResponder(authority);
        this.subscribers = new SubscriberTls(authority);
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 16);
        server.createContext("/revoke", adminOnly(this::revoke));
        server.createContext("/tsa", binary("application/timestamp-reply", tsa::respond, null));
        server.createContext("/ocsp", binary("application/ocsp-response", ocsp::respond, null));
        tlsServer = HttpsServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), tlsPort), 16);
        tlsServer.setHttpsConfigurator(subscribers.configurator());
        tlsServer.createContext("/tsa", binary("application/timestamp-reply", tsa::respond, subscribers));
        authority.setOcspUrl("http://127.0.0.1:" + port() + "/ocsp");
        server.createContext("/issue", adminOnly(this::issue));
        server.createContext("/install", adminOnly(this::install));
        server.createContext("/trust", adminOnly(this::trust));
        server.createContext("/builtin-key", adminOnly(this::builtinKey));
        server.createContext("/root", guard(this::root));
        EnrollmentService enrollment = new EnrollmentService(authority);
        enrollment.registerSubscriberRoutes(server);
        enrollment.registerSubscriberRoutes(tlsServer);
        enrollment.registerAdminRoutes(server, this::adminOnly);
        server.createContext(WebServicePages.PREFIX, new WebServicePages());
        for (HttpServer s : new HttpServer[] {server, tlsServer}) {
            s.createContext(RenewalPages.STYLESHEETS, new RenewalPages());
            s.createContext(RenewalPages.FEES, new RenewalPages());
        }
        server.createContext("/upload", new UploadRecorder(authority.dataFolder()));
        UpdatePublication publication = new UpdatePublication(authority);
        tlsServer.createContext(UpdatePublication.PREFIX, publication);
        server.createContext("/publish", adminOnly(publication.admin()));
    }

    public HttpServer httpServer() {
        return server;
    }

    /** The token that the POSTs to the admin actions must carry (X-Authority-Token). */
    public String token() {
        return token;
    }

    public int port() {
        return server.getAddress().getPort();
    }

    public int tlsPort() {
        return tlsServer.getAddress().getPort();
    }

    public void start() {
        server.start();
        tlsServer.start();
    }

    public void stop() {
        server.stop(0);
        tlsServer.stop(0);
    }

    private interface Responder {
        byte[] respond(byte[] request) throws Exception;
    }

    /** A DER request in the POST body, a DER answer; over TLS only for admitted subscribers. */
    private static HttpHandler binary(String answerType, Responder responder, SubscriberTls admission) {
        return ex -> {
            try {
                if (admission != null) {
                    String why = ex instanceof HttpsExchange
                            ? admission.refusal(peer((HttpsExchange) ex)) : "TLS required";
                    if (why != null) {
                        reply(ex, 403, "text/plain; charset=utf-8", ("refused: " + why + "\n").getBytes(StandardCharsets.UTF_8));
                        return;
                    }
                }
                if (!"POST".equalsIgnoreCase(ex.getRequestMethod())) {
                    reply(ex, 405, "text/plain; charset=utf-8", "POST a DER request\n".getBytes(StandardCharsets.UTF_8));
                    return;
                }
                byte[] request = ex.getRequestBody().readNBytes(1 << 16);
                if (request.length == 0) {
                    reply(ex, 400, "text/plain; charset=utf-8", "empty request\n".getBytes(StandardCharsets.UTF_8));
                    return;
                }
                reply(ex, 200, answerType, responder.respond(request));
            } catch (Exception e) {
                reply(ex, 500, "text/plain; charset=utf-8", ("error: " + e.getMessage() + "\n").getBytes(StandardCharsets.UTF_8));
            } finally {
                ex.close();
            }
        };
    }

    private static java.security.cert.Certificate[] peer(HttpsExchange ex) {
        try {
            return ex.getSSLSession().getPeerCertificates();
        } catch (javax.net.ssl.SSLPeerUnverifiedException e) {
            return null;
        }
    }

    private void revoke(Map<String, String> p, HttpExchange ex) throws Exception {
        String serial = p.get("serial");
        if (serial == null || serial.isEmpty()) throw new IllegalArgumentException("serial is required");
        int reason = Integer.parseInt(p.getOrDefault("reason", "0"));
        java.util.Date time = p.containsKey("time") ? java.util.Date.from(java.time.Instant.parse(p.get("time"))) : new java.util.Date();
        Registry.Revocation r = authority.registry().revoke(new java.math.BigInteger(serial, 16), time, reason);
        text(ex, "revoked " + serial.toLowerCase() + " " + r.time.toInstant() + " " + r.reason);
    }

    private interface Action {
        void handle(Map<String, String> params, HttpExchange ex) throws Exception;
    }

    static final String TOKEN_HEADER = "X-Authority-Token";

    private static String newToken() {
        byte[] bytes = new byte[24];
        new java.security.SecureRandom().nextBytes(bytes);
        return java.util.HexFormat.of().formatHex(bytes);
    }

    /** Why a request may not use an admin action, or null when it may. */
    String refusal(HttpExchange ex) {
        if (!"POST".equalsIgnoreCase(ex.getRequestMethod())) return "POST only";
        String[] own = {"127.0.0.1:" + port(), "localhost:" + port()};
        String host = ex.getRequestHeaders().getFirst("Host");
        if (host == null || !java.util.Arrays.asList(own).contains(host.toLowerCase(java.util.Locale.ROOT))) {
            return "not addressed to this server";
        }
        String origin = ex.getRequestHeaders().getFirst("Origin");
        if (origin != null && !origin.equalsIgnoreCase("http://" + own[0]) && !origin.equalsIgnoreCase("http://" + own[1])) {
            return "foreign origin";
        }
        String given = ex.getRequestHeaders().getFirst(TOKEN_HEADER);
        if (given == null || !java.security.MessageDigest.isEqual(given.getBytes(StandardCharsets.UTF_8),
                token.getBytes(StandardCharsets.UTF_8))) {
            return "missing or wrong " + TOKEN_HEADER;
        }
        return null;
    }

    private HttpHandler adminOnly(Action action) {
        return adminOnly(guard(action));
    }

    /** The handler behind the admin checks of refusal(). */
    HttpHandler adminOnly(HttpHandler handler) {
        return ex -> {
            String why = refusal(ex);
            if (why == null) {
                handler.handle(ex);
                return;
            }
            try {
                reply(ex, why.equals("POST only") ? 405 : 403, "text/plain; charset=utf-8",
                        ("refused: " + why + "\n").getBytes(StandardCharsets.UTF_8));
            } finally {
                ex.close();
            }
        };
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
