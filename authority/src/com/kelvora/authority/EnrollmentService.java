package com.kelvora.authority;

import com.kelvora.crypto.certificate.enrollment.EnrollmentProtocol;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import com.sun.net.httpserver.HttpServer;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.UnaryOperator;

/**
 * The enrolment routes. For subscribers (on the HTTPS server and the loopback HTTP one):
 *   POST /enrollment/request   a certification request form; 200 "pending ID"
 *   POST /enrollment/lookup    form "certificate"; 204 pending, 200 PEM chain, 404 unknown
 *   POST /enrollment/renewal   a signed renewal request (DER); 200 "pending ID"
 *   POST /renovaciones/solicitud   a signed renewal contract; "0" or "N reason" (RenewalContracts)
 * Refusals answer 400/403/404/409 with the reason as text. Admin only (loopback HTTP, POST
 * with the admin token; see AdminServer):
 *   /enrollment/pending        the pending requests, a line each
 *   /enrollment/issue          issues pending requests (id=, reference=, or all); "ID SERIAL" lines
 *   /request-file              the registration office: answers a request file (see RequestFileMaker)
 */
final class EnrollmentService {
    private static final int MAX_FORM = 1 << 16;
    private static final int MAX_RENEWAL = 48 << 20;

    private final EnrollmentOffice office;
    private final RenewalContracts contracts;
    private final RequestFileMaker maker;

    EnrollmentService(CertificationAuthority authority) {
        this.office = new EnrollmentOffice(authority);
        this.contracts = new RenewalContracts(authority, office);
        this.maker = new RequestFileMaker(authority);
    }

    void registerSubscriberRoutes(HttpServer server) {
        server.createContext("/enrollment/request", post(MAX_FORM, body -> {
            String id = office.acceptRequest(form(body));
            return text(200, "pending " + id);
        }));
        server.createContext("/enrollment/lookup", post(MAX_FORM, body -> {
            String b64 = form(body).get(EnrollmentProtocol.FIELD_CERTIFICATE);
            X509Certificate cert;
            try {
                cert = (X509Certificate) CertificateFactory.getInstance("X.509")
                        .generateCertificate(new ByteArrayInputStream(Base64.getDecoder().decode(b64 == null ? "" : b64)));
            } catch (Exception e) {
                return text(400, "not a certificate");
            }
            X509Certificate[] chain = office.lookup(cert);
            if (chain == null) return new Answer(204, null, null);
            StringBuilder pem = new StringBuilder();
            for (X509Certificate c : chain) pem.append(CertificationAuthority.pem(c));
            return new Answer(200, "application/x-pem-file", pem.toString().getBytes(StandardCharsets.US_ASCII));
        }));
        server.createContext("/enrollment/renewal", post(MAX_RENEWAL, body -> text(200, "pending " + office.acceptRenewal(body))));
        server.createContext(RenewalContracts.PATH, post(MAX_RENEWAL, body -> text(200, contracts.judge(body))));
    }

    /** The operator's routes, each behind admin (the token, POST, our own Host and Origin). */
    void registerAdminRoutes(HttpServer server, UnaryOperator<HttpHandler> admin) {
        server.createContext("/enrollment/pending", admin.apply(any(p -> text(200, String.join("\n", office.pending())))));
        server.createContext("/enrollment/issue", admin.apply(any(p -> text(200, String.join("\n", office.issue(p.get("id"), p.get("reference")))))));
        server.createContext("/request-file", admin.apply(any(p -> {
            String home = p.get("home");
            Path h = home == null || home.isEmpty() ? null : Paths.get(home).toAbsolutePath().normalize();
            byte[] file = maker.make(p, h);
            Answer a = new Answer(200, "application/octet-stream", file);
            a.reference = p.get("reference");
            return a;
        })));
    }

    /** Makes a request file: the command line's entry. */
    RequestFileMaker maker() {
        return maker;
    }

    EnrollmentOffice office() {
        return office;
    }

    private static final class Answer {
        final int status;
        final String type;
        final byte[] body;
        String reference;

        Answer(int status, String type, byte[] body) {
            this.status = status;
            this.type = type;
            this.body = body;
        }
    }

    private interface BodyAction {
        Answer handle(byte[] body) throws Exception;
    }

    private interface ParamAction {
        Answer handle(Map<String, String> params) throws Exception;
    }

    private static Answer text(int status, String line) {
        return new Answer(status, "text/plain; charset=utf-8", (line + "\n").getBytes(StandardCharsets.UTF_8));
    }

    private static Map<String, String> form(byte[] body) {
        Map<String, String> p = new LinkedHashMap<>();
        AdminServer.parse(new String(body, StandardCharsets.UTF_8), p);
        return p;
    }

    private static HttpHandler post(int limit, BodyAction action) {
        return ex -> {
            try {
                if (!"POST".equalsIgnoreCase(ex.getRequestMethod())) {
                    send(ex, text(405, "POST only"));
                    return;
                }
                byte[] body = ex.getRequestBody().readNBytes(limit + 1);
                if (body.length > limit) {
                    send(ex, text(413, "request too large"));
                    return;
                }
                send(ex, run(() -> action.handle(body)));
            } finally {
                ex.close();
            }
        };
    }

    private static HttpHandler any(ParamAction action) {
        return ex -> {
            try {
                Map<String, String> p = new LinkedHashMap<>();
                AdminServer.parse(ex.getRequestURI().getRawQuery(), p);
                if ("POST".equalsIgnoreCase(ex.getRequestMethod())) {
                    AdminServer.parse(new String(ex.getRequestBody().readNBytes(MAX_FORM), StandardCharsets.UTF_8), p);
                }
                send(ex, run(() -> action.handle(p)));
            } finally {
                ex.close();
            }
        };
    }

    private interface Work {
        Answer run() throws Exception;
    }

    private static Answer run(Work work) {
        try {
            return work.run();
        } catch (EnrollmentOffice.Refusal r) {
            return text(r.status, "refused: " + r.getMessage());
        } catch (IllegalArgumentException e) {
            return text(400, "error: " + e.getMessage());
        } catch (Exception e) {
            return text(500, "error: " + e);
        }
    }

    private static void send(HttpExchange ex, Answer a) throws IOException {
        if (a.reference != null) ex.getResponseHeaders().set("X-Request-Reference", a.reference);
        if (a.body == null) {
            ex.sendResponseHeaders(a.status, -1);
            return;
        }
        ex.getResponseHeaders().set("Content-Type", a.type);
        ex.sendResponseHeaders(a.status, a.body.length);
        try (OutputStream out = ex.getResponseBody()) {
            out.write(a.body);
        }
    }
}
