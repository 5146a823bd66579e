package com.kelvora.authority;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.ServerSocket;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.stream.Stream;

/**
 * One authority serving in this process (admin HTTP with /tsa and /ocsp, the subscribers'
 * HTTPS time-stamp service) and an engine home whose settings point at it and whose only
 * trust anchor is the authority's root.
 */
final class ServiceFixture {
    final Path work;
    final Path home;
    final CertificationAuthority ca;
    final AdminServer server;
    final HomeInstaller installer;

    ServiceFixture(String name) throws Exception {
        work = Path.of(System.getProperty("java.io.tmpdir"), name).toAbsolutePath();
        if (Files.exists(work)) {
            try (Stream<Path> s = Files.walk(work)) {
                s.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        home = work.resolve("home");
        Files.createDirectories(home.resolve("jre"));
        ca = CertificationAuthority.open(work.resolve("data"));
        server = new AdminServer(ca);
        server.start();
        installer = new HomeInstaller(ca);
        installer.writeTrustAnchors(home);
        settings("");
        System.setProperty("application.home", home.toString());
        Files.writeString(work.resolve("root.pem"), CertificationAuthority.pem(ca.root()));
        Files.writeString(work.resolve("issuing.pem"), CertificationAuthority.pem(ca.issuingCertificate()));
    }

    String base() {
        return "http://127.0.0.1:" + server.port();
    }

    String tlsTsa() {
        return "https://127.0.0.1:" + server.tlsPort() + "/tsa";
    }

    /** The engine's settings: the default service over TLS, "Plain" over HTTP, plus extra lines. */
    void settings(String extra) throws Exception {
        Files.writeString(home.resolve("jre/engine.properties"), String.join("\n",
                "timestamp.Timestamp_Service=" + tlsTsa(),
                "timestamp.Plain=" + base() + "/tsa",
                "ocsp.url=" + base() + "/ocsp",
                "network.timeout.ms=5000", extra, ""));
    }

    static Map<String, String> fields(String... kv) {
        Map<String, String> m = new LinkedHashMap<>();
        for (int i = 0; i < kv.length; i += 2) m.put(kv[i], kv[i + 1]);
        return m;
    }

    /** Issues a chain into the home's store and gives it back as the engine lists it. */
    PrivateKeyCertificateChain install(String cn, String password, String... more) throws Exception {
        String[] kv = new String[more.length + 4];
        kv[0] = "cn";
        kv[1] = cn;
        kv[2] = "key";
        kv[3] = "ec";
        System.arraycopy(more, 0, kv, 4, more.length);
        installer.installChain(home, ca.issue(SubjectRequest.from(fields(kv))), password.toCharArray());
        for (PrivateKeyCertificateChain c : CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains()) {
            if (cn.equals(com.kelvora.crypto.certificate.util.CertificateUtil.getSubjectOIDValue(c.getMainCertificate(), "2.5.4.3"))) {
                return c;
            }
        }
        throw new AssertionError("installed chain not listed: " + cn);
    }

    /** A loopback address where nothing listens (the port was free a moment ago). */
    static String deadAddress(String path) throws Exception {
        try (ServerSocket s = new ServerSocket(0, 1, java.net.InetAddress.getLoopbackAddress())) {
            return "http://127.0.0.1:" + s.getLocalPort() + path;
        }
    }

    /** POSTs a form to the admin interface; the answer's text. */
    String admin(String path, String form) throws Exception {
        HttpURLConnection c = (HttpURLConnection) new URL(base() + path).openConnection();
        c.setDoOutput(true);
        c.setRequestMethod("POST");
        c.setRequestProperty(AdminServer.TOKEN_HEADER, server.token());
        try (OutputStream out = c.getOutputStream()) {
            out.write(form.getBytes(StandardCharsets.UTF_8));
        }
        int status = c.getResponseCode();
        byte[] body = (status >= 400 ? c.getErrorStream() : c.getInputStream()).readAllBytes();
        String text = new String(body, StandardCharsets.UTF_8);
        if (status != 200) throw new AssertionError(path + " answered " + status + ": " + text);
        return text.trim();
    }

    String openssl(String... args) throws Exception {
        String[] cmd = new String[args.length + 1];
        cmd[0] = "openssl";
        System.arraycopy(args, 0, cmd, 1, args.length);
        Process p = new ProcessBuilder(cmd).directory(work.toFile()).redirectErrorStream(true)
                .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null"))).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (p.waitFor() != 0) throw new AssertionError(String.join(" ", cmd) + ":\n" + out);
        return out;
    }

    void close() {
        server.stop();
    }
}
