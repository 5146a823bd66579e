package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.BufferedReader;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.cert.X509Certificate;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.BeforeClass;
import org.junit.Test;

public class AuthorityTest {
    private static Path work;
    private static CertificationAuthority ca;

    @BeforeClass
    public static void setUp() throws Exception {
        work = Path.of(System.getProperty("java.io.tmpdir"), "authority-test").toAbsolutePath();
        if (Files.exists(work)) {
            try (Stream<Path> s = Files.walk(work)) {
                s.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        ca = CertificationAuthority.open(work.resolve("data"));
    }

    private static Map<String, String> fields(String... kv) {
        Map<String, String> m = new LinkedHashMap<>();
        for (int i = 0; i < kv.length; i += 2) m.put(kv[i], kv[i + 1]);
        return m;
    }

    private static String openssl(String... args) throws Exception {
        String[] cmd = new String[args.length + 1];
        cmd[0] = "openssl";
        System.arraycopy(args, 0, cmd, 1, args.length);
        Process p = new ProcessBuilder(cmd).directory(work.toFile()).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (p.waitFor() != 0) throw new AssertionError(String.join(" ", cmd) + ":\n" + out);
        return out;
    }

    @Test
    public void authorityIsMadeOnceAndKept() throws Exception {
        CertificationAuthority again = CertificationAuthority.open(work.resolve("data"));
        assertArrayEquals(ca.root().getEncoded(), again.root().getEncoded());
        assertEquals("rw-------", java.nio.file.attribute.PosixFilePermissions.toString(
                Files.getPosixFilePermissions(work.resolve("data/issuing.key"))));
    }

    @Test
    public void issuedCertificateCarriesTheFieldsAndOpenSslAcceptsTheChain() throws Exception {
        IssuedChain chain = ca.issue(SubjectRequest.from(fields(
                "cn", "Empresa & Hijos", "givenName", "Ana", "surname", "Garc\u00eda", "serialNumber", "12345678Z",
                "o", "Empresa", "subject.1.3.6.1.4.1.18838.1.1", "B12345678",
                "ext.1.3.6.1.4.1.18332.19", "ID-77", "ext.1.3.6.1.4.1.18332.40", "",
                "ext.1.3.6.1.4.1.18332.10.1", "Ana", "ext.1.3.6.1.4.1.18838.1.1", "B12345678", "days", "30")));
        X509Certificate c = chain.chain[0];
        String[][] subject = {{"2.5.4.3", "Empresa & Hijos"}, {"2.5.4.42", "Ana"}, {"2.5.4.4", "Garc\u00eda"},
            {"2.5.4.5", "12345678Z"}, {"1.3.6.1.4.1.18838.1.1", "B12345678"}};
        for (String[] s : subject) assertEquals(s[0], s[1], CertificateUtil.getSubjectOIDValue(c, s[0]));
        String[][] ext = {{"1.3.6.1.4.1.18332.19", "ID-77"}, {"1.3.6.1.4.1.18332.40", ""},
            {"1.3.6.1.4.1.18332.10.1", "Ana"}, {"1.3.6.1.4.1.18838.1.1", "B12345678"}, {"1.3.6.1.4.1.18332.41.1", null}};
        for (String[] e : ext) assertEquals(e[0], e[1], CertificateUtil.getExtensionForOIDAsString(c, e[0]));
        long days = (c.getNotAfter().getTime() - System.currentTimeMillis()) / 86400000L;
        assertTrue(days >= 29 && days <= 30);

        Files.writeString(work.resolve("user.pem"), CertificationAuthority.pem(c));
        Files.writeString(work.resolve("issuing.pem"), CertificationAuthority.pem(ca.issuingCertificate()));
        String out = openssl("verify", "-CAfile", "data/root.pem", "-untrusted", "issuing.pem", "user.pem");
        assertTrue(out, out.contains("user.pem: OK"));
    }

    @Test
    public void installedChainSignsInTheHomeAndOpenSslVerifies() throws Exception {
        Path home = work.resolve("home");
        Files.createDirectories(home.resolve("jre"));
        System.setProperty("application.home", home.toString());
        HomeInstaller installer = new HomeInstaller(ca);
        installer.writeTrustAnchors(home);
        installer.installChain(home, ca.issue(SubjectRequest.from(fields("cn", "Firmante Uno", "key", "ec"))), "uno".toCharArray());
        installer.installChain(home, ca.issue(SubjectRequest.from(fields("cn", "Provisional", "selfSigned", "true",
                "key", "ec"))), "7095".toCharArray());

        PrivateKeyCertificateChain[] chains = CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains();
        assertEquals(2, chains.length);
        assertEquals("Firmante Uno", CertificateUtil.getSubjectOIDValue(chains[0].getMainCertificate(), "2.5.4.3"));
        assertTrue(chains[1] instanceof SelfSignedCertificateChain);

        Path doc = work.resolve("doc.txt");
        Files.writeString(doc, "hola\n");
        SignatureService service = CryptoService.getSignatureService("Kelvora", "authority test");
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(chains[0], "uno");
        Path slc = work.resolve("doc.slc");
        try (OutputStream o = new FileOutputStream(slc.toFile())) {
            service.saveSignedData(data, o);
        }
        assertTrue(service.readSignedData(slc.toString()).getSignatures()[0].verify());
        openssl("cms", "-verify", "-binary", "-inform", "DER", "-in", "doc.slc", "-CAfile",
                home.resolve("jre/trust/kelvora-local-root.pem").toString(), "-out", "/dev/null");

        installer.writeBuiltinKey(home, ca.issue(SubjectRequest.from(fields("cn", "Notario", "key", "ec"))));
        assertEquals("Notario", CertificateUtil.getSubjectOIDValue(CryptoService.getARKey().getMainCertificate(), "2.5.4.3"));
    }

    @Test
    public void adminHttpIssuesAndRefusesBadRequests() throws Exception {
        AdminServer server = new AdminServer(ca);
        server.start();
        try {
            String base = "http://127.0.0.1:" + server.port();
            HttpURLConnection c = adminPost(base + "/issue?cn=Http%20User&key=ec&password=pw&ext.1.3.6.1.4.1.18332.19=H1", server.token());
            assertEquals(200, c.getResponseCode());
            Path p12 = work.resolve("http.p12");
            try (InputStream in = c.getInputStream()) {
                Files.write(p12, in.readAllBytes());
            }
            PrivateKeyCertificateChain chain = CryptoService.getCertificateStoreService("pw", p12.toString(), "PKCS12")
                    .getPrivateKeyCertificateChains()[0];
            assertEquals("H1", CertificateUtil.getExtensionForOIDAsString(chain.getMainCertificate(), "1.3.6.1.4.1.18332.19"));
            String[] bad = {"/issue?password=pw", "/issue?cn=x", "/issue?cn=x&password=pw&bogus=1", "/install?cn=x&password=pw"};
            for (String b : bad) {
                HttpURLConnection e = adminPost(base + b, server.token());
                assertEquals(b, 400, e.getResponseCode());
            }
        } finally {
            server.stop();
        }
    }

    private static HttpURLConnection adminPost(String url, String token) throws Exception {
        HttpURLConnection c = (HttpURLConnection) new URL(url).openConnection();
        c.setRequestMethod("POST");
        c.setDoOutput(true);
        if (token != null) c.setRequestProperty(AdminServer.TOKEN_HEADER, token);
        c.getOutputStream().close();
        return c;
    }

    /** One raw request (the Host header is ours to choose); the status code. */
    private static int rawStatus(int port, String method, String path, String host, String origin, String token)
            throws Exception {
        try (java.net.Socket s = new java.net.Socket("127.0.0.1", port)) {
            String request = method + " " + path + " HTTP/1.1\r\nHost: " + host + "\r\n"
                    + (origin == null ? "" : "Origin: " + origin + "\r\n")
                    + (token == null ? "" : AdminServer.TOKEN_HEADER + ": " + token + "\r\n")
                    + "Content-Length: 0\r\nConnection: close\r\n\r\n";
            s.getOutputStream().write(request.getBytes(StandardCharsets.US_ASCII));
            String status = new String(s.getInputStream().readNBytes(12), StandardCharsets.US_ASCII);
            return Integer.parseInt(status.substring(9, 12));
        }
    }

    @Test
    public void adminActionsNeedTheTokenAndTheirOwnHostAndOrigin() throws Exception {
        AdminServer server = new AdminServer(ca);
        server.start();
        Path home = work.resolve("victim-home");
        Files.createDirectories(home.resolve("jre"));
        try {
            int port = server.port();
            String own = "127.0.0.1:" + port;
            String t = server.token();
            assertTrue(t, t.matches("[0-9a-f]{48}"));
            String action = "/builtin-key?home=" + home + "&cn=Evil";
            String[][] refused = {
                {"POST", own, null, null, "403"},                                  // no token
                {"POST", own, null, (t.charAt(0) == '0' ? "1" : "0") + t.substring(1), "403"}, // a wrong one
                {"GET", own, null, t, "405"},                                      // not POST
                {"POST", "evil.example", null, t, "403"},                          // DNS rebinding
                {"POST", "127.0.0.1:" + (port + 1), null, t, "403"},
                {"POST", own, "http://evil.example", t, "403"},                    // a web page
                {"POST", own, "null", t, "403"},
            };
            for (String[] r : refused) {
                String what = String.join(" ", java.util.Arrays.asList(r));
                assertEquals(what, Integer.parseInt(r[4]), rawStatus(port, r[0], action, r[1], r[2], r[3]));
                assertFalse(what, Files.exists(home.resolve("jre/builtin-key.p12")));
            }
            // Every door that issues, signs, publishes or changes state: refused without the
            // token, and by GET even with it; the open pages answer anyone.
            Path published = work.resolve("data/published");
            String[] doors = {"/issue?cn=x&password=pw", "/install?cn=x&password=pw&home=" + home,
                "/trust?home=" + home, "/revoke?serial=1", "/publish?version=9.9.9",
                "/request-file?user=u&password=p&cn=x&reference=R-1", "/enrollment/pending",
                "/enrollment/issue"};
            for (String path : doors) {
                assertEquals(path, 403, rawStatus(port, "POST", path, own, null, null));
                assertEquals(path, 405, rawStatus(port, "GET", path, own, null, t));
                assertEquals(path, 403, rawStatus(port, "POST", path, own, "http://evil.example", t));
            }
            assertFalse(Files.exists(home.resolve("jre/trust")));
            assertFalse(Files.exists(published));
            for (String open : new String[] {"/root", "/pages/sign.html"}) {
                assertEquals(open, 200, rawStatus(port, "GET", open, own, "http://evil.example", null));
            }
            assertEquals(200, rawStatus(port, "POST", "/publish?version=9.9.9", own, null, t));
            assertTrue(Files.isDirectory(published));
            assertEquals(200, rawStatus(port, "POST", "/enrollment/pending", own, null, t));
            // The same request with everything in order does its work.
            assertEquals(200, rawStatus(port, "POST", action, "localhost:" + port, "http://localhost:" + port, t));
            assertTrue(Files.exists(home.resolve("jre/builtin-key.p12")));
        } finally {
            server.stop();
        }
    }

    private static String cli(String... args) throws Exception {
        String[] cmd = new String[args.length + 1];
        cmd[0] = System.getProperty("authority.command");
        System.arraycopy(args, 0, cmd, 1, args.length);
        Process p = new ProcessBuilder(cmd).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (p.waitFor() != 0) throw new AssertionError(String.join(" ", cmd) + ":\n" + out);
        return out.trim();
    }

    @Test
    public void commandLinePreparesAHomeForScripts() throws Exception {
        Path home = work.resolve("cli-home");
        Files.createDirectories(home.resolve("jre"));
        String data = work.resolve("data").toString();
        cli("trust", "--data", data, "--home", home.toString());
        String file = cli("install", "--data", data, "--home", home.toString(), "--password", "clave",
                "--cn", "Script User", "--key", "ec", "--ext.1.3.6.1.4.1.18332.19", "S-1", "--days", "2");
        assertTrue(file, file.endsWith("chain-000001.p12"));
        String pem = cli("root", "--data", data);
        assertEquals(CertificationAuthority.pem(ca.root()).trim(), pem);
        System.setProperty("application.home", home.toString());
        PrivateKeyCertificateChain[] chains = CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains();
        assertEquals(1, chains.length);
        assertEquals("S-1", CertificateUtil.getExtensionForOIDAsString(chains[0].getMainCertificate(), "1.3.6.1.4.1.18332.19"));
        assertTrue(chains[0].getPrivateKey("clave".toCharArray()) != null);
        String serial = chains[0].getMainCertificate().getSerialNumber().toString(16);
        String revoked = cli("revoke", "--data", data, "--serial", serial, "--reason", "4", "--time", "2026-01-02T03:04:05Z");
        assertEquals("revoked " + serial + " 2026-01-02T03:04:05Z 4", revoked);
        Registry.Revocation r = ca.registry().revocation(chains[0].getMainCertificate().getSerialNumber());
        assertEquals(4, r.reason);
        Process bad = new ProcessBuilder(System.getProperty("authority.command"), "issue", "--data", data).start();
        assertEquals(2, bad.waitFor());
    }

    @Test
    public void revocationsWrittenByAnotherProcessAreSeenAfterTheyWereRead() throws Exception {
        Path data = work.resolve("registry");
        Files.createDirectories(data);
        Registry server = new Registry(data);
        Registry commandLine = new Registry(data); // its own reading, as another process has
        java.math.BigInteger first = java.math.BigInteger.valueOf(0xa1), second = java.math.BigInteger.valueOf(0xa2);
        commandLine.recordIssued(first);
        commandLine.recordIssued(second);
        assertEquals(null, server.revocation(first));
        commandLine.revoke(first, new java.util.Date(), 1);
        assertEquals(1, server.revocation(first).reason);
        // A file unchanged for longer than a time stamp's tick is the one kept in memory.
        Thread.sleep(3100);
        assertEquals(null, server.revocation(second));
        commandLine.revoke(second, new java.util.Date(), 4);
        assertEquals(4, server.revocation(second).reason);
        Files.delete(data.resolve("revoked.txt"));
        assertEquals(null, server.revocation(first));
    }

    @Test
    public void serverProcessPrintsItsPortAndStopsWhenStdinCloses() throws Exception {
        Process p = new ProcessBuilder(System.getProperty("authority.command"), "serve", "--data",
                work.resolve("data").toString()).redirectErrorStream(true).start();
        BufferedReader out = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8));
        String line = out.readLine();
        assertTrue(line, line != null && line.matches("port \\d+"));
        int port = Integer.parseInt(line.substring(5));
        HttpURLConnection c = (HttpURLConnection) new URL("http://127.0.0.1:" + port + "/root").openConnection();
        assertEquals(200, c.getResponseCode());
        p.getOutputStream().close();
        assertTrue("still running after stdin closed", p.waitFor(20, TimeUnit.SECONDS));
        assertEquals(0, p.exitValue());
    }
}
