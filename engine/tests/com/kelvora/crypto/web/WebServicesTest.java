package com.kelvora.crypto.web;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.web.identification.WebIdentificationService;
import com.kelvora.crypto.web.identification.data.Petition;
import com.kelvora.crypto.web.signature.WebSignatureService;
import com.kelvora.crypto.web.signature.data.Document;
import java.io.IOException;
import java.net.ConnectException;
import java.net.Inet4Address;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.NetworkInterface;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

/** The local web servers as pages in a browser meet them, and as the application drives them. */
public class WebServicesTest {
    private static final String PAGE = "http://127.0.0.1:3180";
    private static final int MAX_BYTES = 4096;

    private TestHome home;
    private WebSignatureService signature;
    private WebIdentificationService identification;

    @Before
    public void setUp() throws IOException {
        home = TestHome.fresh("web-services");
        settings(60_000);
        signature = new WebSignatureService();
        identification = new WebIdentificationService();
    }

    @After
    public void tearDown() {
        signature.finish();
        identification.finish();
    }

    private void settings(long identificationTimeout) throws IOException {
        Files.writeString(home.home.resolve("jre/engine.properties"),
                "web.allowed.origins = " + PAGE + ", https://Pages.Example/\n"
                        + "web.request.max.bytes = " + MAX_BYTES + "\n"
                        + "web.identification.timeout.ms = " + identificationTimeout + "\n"
                        + "web.pending.max = 3\n");
    }

    private static int freePort() throws IOException {
        try (ServerSocket s = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            return s.getLocalPort();
        }
    }

    private int startSignature() throws IOException {
        signature.start(freePort());
        return signature.getPort();
    }

    private int startIdentification() throws IOException {
        identification.start(freePort());
        return identification.getPort();
    }

    @Test
    public void preflightOfAnAllowedPageIsAnsweredForThatOriginOnly() throws IOException {
        int port = startSignature();
        for (String origin : new String[] {PAGE, "https://pages.example"}) {
            PageClient.Answer a = PageClient.preflight(port, "/sign", origin);
            assertEquals(origin, 204, a.status);
            assertEquals(origin, origin, a.header("Access-Control-Allow-Origin"));
            assertEquals(origin, "true", a.header("Access-Control-Allow-Private-Network"));
            assertTrue(origin, a.header("Access-Control-Allow-Methods").contains("POST"));
            assertTrue(origin, a.header("Access-Control-Allow-Headers").toLowerCase().contains("content-type"));
            assertTrue(origin, a.header("Vary").contains("Origin"));
        }
    }

    @Test
    public void aPostedDocumentWaitsWithAllItsFieldsAndIsHandedOutOnce() throws IOException {
        int port = startSignature();
        byte[] pdf = "%PDF-1.4 informe\n\u0000\u00ff".getBytes(StandardCharsets.ISO_8859_1);
        PageClient.Answer a = PageClient.post(port,
                "/sign?name=informe%20de%20a%C3%B1o.pdf&sendTo=https%3A%2F%2Fexample.org%2Fupload%3Fa%3D1%26b%3D2"
                        + "&cookie=session%3Dabc%3B%20lang%3Des&format=PKCS7",
                PAGE, pdf);
        assertEquals(a.body, 202, a.status);
        assertEquals(PAGE, a.header("Access-Control-Allow-Origin"));

        Document d = signature.getPendentPetition();
        assertNotNull(d);
        assertEquals("informe de año.pdf", d.getDocumentName());
        assertArrayEquals(pdf, d.getElement());
        assertEquals("https://example.org/upload?a=1&b=2", d.getSendTo());
        assertTrue(d.isSendToHttp());
        assertFalse(d.isSendToMail());
        assertEquals("session=abc; lang=es", d.getCookie());
        assertEquals("PKCS7", d.getSendFormat());
        assertEquals(PAGE, d.getOrigin());
        assertNull("a document is handed out once", signature.getPendentPetition());
    }

    @Test
    public void theChannelsFollowTheRequest() throws IOException {
        int port = startSignature();
        final class Case {
            final String query;
            final String sendTo;
            final boolean http;
            final boolean mail;

            Case(String query, String sendTo, boolean http, boolean mail) {
                this.query = query;
                this.sendTo = sendTo;
                this.http = http;
                this.mail = mail;
            }
        }
        Case[] cases = {
            new Case("name=a.txt", "", false, false),
            new Case("name=a.txt&sendTo=ana%40example.org", "ana@example.org", false, true),
            new Case("name=a.txt&sendTo=http%3A%2F%2F127.0.0.1%3A9%2Fup", "http://127.0.0.1:9/up", true, false),
            new Case("name=a.txt&via=mail&sendTo=ana%40example.org", "ana@example.org", false, true),
            new Case("name=a.txt&via=http,mail&sendTo=https%3A%2F%2Fx.example%2F", "https://x.example/", true, true),
        };
        for (Case c : cases) {
            PageClient.Answer a = PageClient.post(port, "/sign?" + c.query, PAGE, new byte[] {1});
            assertEquals(c.query + ": " + a.body, 202, a.status);
            Document d = signature.getPendentPetition();
            assertNotNull(c.query, d);
            assertEquals(c.query, c.sendTo, d.getSendTo());
            assertEquals(c.query, c.http, d.isSendToHttp());
            assertEquals(c.query, c.mail, d.isSendToMail());
            assertEquals(c.query, "", d.getCookie());
        }
    }

    @Test
    public void requestsThatWouldMisleadTheApplicationAreRefused() throws IOException {
        int port = startSignature();
        String[] queries = {
            "",                                    // no name
            "name=..%2Fprofile",                   // a folder part
            "name=..",
            "name=C%3Aboot.ini",
            "name=a%5Cb.txt",
            "name=a%00b.txt",
            "name=factura%E2%80%AEfdp.exe",        // U+202E: shown as "factura" + "exe.pdf"
            "name=a%E2%80%8Bb.txt",                // U+200B zero-width space
            "name=%EF%BB%BFa.txt",                 // U+FEFF
            "name=-rf.txt",                        // read as an option
            "name=a.txt&name=b.txt",               // ambiguous
            "name=a.txt&sendTo=file%3A%2F%2F%2Fetc%2Fpasswd",
            "name=a.txt&via=http&sendTo=javascript%3Aalert(1)",
            "name=a.txt&via=mail&sendTo=a%40b%0D%0ABcc%3A%20c%40d",
            "name=a.txt&via=http&sendTo=http%3A%2F%2Fh%2F&cookie=a%0D%0ASet-Cookie%3A%20x",
            "name=a.txt&via=fax&sendTo=a%40b",
            "name=a.txt&via=http",                 // nowhere to send
            "name=a.txt&sendTo=somewhere",         // no channel fits
        };
        for (String q : queries) {
            PageClient.Answer a = PageClient.post(port, "/sign?" + q, PAGE, new byte[] {1, 2});
            assertEquals(q + ": " + a.body, 400, a.status);
            assertEquals(q, PAGE, a.header("Access-Control-Allow-Origin"));
        }
        assertNull(signature.getPendentPetition());
    }

    @Test
    public void withoutTheSettingNoOriginIsAllowed() throws IOException {
        Files.writeString(home.home.resolve("jre/engine.properties"), "web.pending.max = 3\n");
        int port = startSignature();
        for (String origin : new String[] {PAGE, "http://localhost:3180"}) {
            PageClient.Answer post = PageClient.post(port, "/sign?name=a.txt", origin, new byte[] {1});
            assertEquals(origin, 403, post.status);
            assertNull(origin, post.header("Access-Control-Allow-Origin"));
        }
        assertNull(signature.getPendentPetition());
    }

    @Test
    public void foreignOriginsAreRefusedWithoutCorsHeaders() throws IOException {
        int port = startSignature();
        int idPort = startIdentification();
        String[] origins = {null, "null", "http://evil.example", "http://127.0.0.1:3181", "http://127.0.0.1:31800",
            "https://127.0.0.1:3180", "*"};
        for (String origin : origins) {
            PageClient.Answer pre = PageClient.preflight(port, "/sign", origin);
            assertEquals(origin, 403, pre.status);
            assertNull(origin, pre.header("Access-Control-Allow-Origin"));
            assertNull(origin, pre.header("Access-Control-Allow-Private-Network"));
            PageClient.Answer post = PageClient.post(port, "/sign?name=a.txt", origin, new byte[] {1});
            assertEquals(origin, 403, post.status);
            assertNull(origin, post.header("Access-Control-Allow-Origin"));
            PageClient.Answer id = PageClient.post(idPort, "/identify", origin, new byte[0]);
            assertEquals(origin, 403, id.status);
        }
        assertNull(signature.getPendentPetition());
        assertNull(identification.getPendentPetition());
    }

    @Test
    public void oversizedRequestsAreRefused() throws IOException {
        int port = startSignature();
        byte[] fits = new byte[MAX_BYTES];
        byte[] tooBig = new byte[MAX_BYTES + 1];
        assertEquals(202, PageClient.post(port, "/sign?name=fits.bin", PAGE, fits).status);
        assertEquals(202, PageClient.postChunked(port, "/sign?name=fits.bin", PAGE, fits).status);
        PageClient.Answer declared = PageClient.post(port, "/sign?name=big.bin", PAGE, tooBig);
        assertEquals(413, declared.status);
        assertEquals(PAGE, declared.header("Access-Control-Allow-Origin"));
        assertEquals(413, PageClient.postChunked(port, "/sign?name=big.bin", PAGE, tooBig).status);
        assertEquals(MAX_BYTES, signature.getPendentPetition().getElement().length);
        assertEquals(MAX_BYTES, signature.getPendentPetition().getElement().length);
        assertNull(signature.getPendentPetition());

        // An identification needs no body: one that would sit in memory while the page waits is refused.
        int idPort = startIdentification();
        assertEquals(413, PageClient.post(idPort, "/identify", PAGE, new byte[1025]).status);
        assertNull(identification.getPendentPetition());
    }

    @Test
    public void documentsNobodyFetchesAreBounded() throws IOException {
        int port = startSignature();
        for (int i = 0; i < 3; i++) assertEquals(202, PageClient.post(port, "/sign?name=a.txt", PAGE, new byte[] {1}).status);
        assertEquals(503, PageClient.post(port, "/sign?name=a.txt", PAGE, new byte[] {1}).status);
        assertNotNull(signature.getPendentPetition());
        assertEquals(202, PageClient.post(port, "/sign?name=a.txt", PAGE, new byte[] {1}).status);
    }

    @Test
    public void otherPathsAndMethodsAreNotServices() throws IOException {
        int port = startSignature();
        assertEquals(404, PageClient.post(port, "/identify", PAGE, new byte[] {1}).status);
        PageClient.Answer get = PageClient.exchange(port, "GET", "/sign?name=a.txt", PAGE, "", null, false);
        assertEquals(405, get.status);
        assertNull(signature.getPendentPetition());
    }

    @Test
    public void anIdentificationIsAnsweredWhenTheApplicationProcessesIt() throws Exception {
        int port = startIdentification();
        assertNull(identification.getPendentPetition());
        CompletableFuture<PageClient.Answer> page = CompletableFuture.supplyAsync(() -> post(port, "/identify"));
        Petition petition = awaitPetition();
        assertEquals(PAGE, petition.getOrigin());
        assertFalse("the page waits for the user", page.isDone());
        identification.processPetition(petition, "ID-8f3c-ñ");
        PageClient.Answer a = page.get(20, TimeUnit.SECONDS);
        assertEquals(200, a.status);
        assertEquals("ID-8f3c-ñ", a.body);
        assertEquals(PAGE, a.header("Access-Control-Allow-Origin"));
        assertNull("handed out once", identification.getPendentPetition());
        try {
            identification.processPetition(petition, "again");
            fail("a petition is answered once");
        } catch (IllegalStateException expected) {
        }

        CompletableFuture<PageClient.Answer> declined = CompletableFuture.supplyAsync(() -> post(port, "/identify"));
        identification.processPetition(awaitPetition(), "");
        PageClient.Answer empty = declined.get(20, TimeUnit.SECONDS);
        assertEquals(200, empty.status);
        assertEquals("", empty.body);
    }

    @Test
    public void anUnansweredIdentificationTimesOut() throws Exception {
        settings(300);
        int port = startIdentification();
        long started = System.nanoTime();
        PageClient.Answer a = CompletableFuture.supplyAsync(() -> post(port, "/identify")).get(20, TimeUnit.SECONDS);
        assertEquals(504, a.status);
        assertEquals(PAGE, a.header("Access-Control-Allow-Origin"));
        assertTrue(System.nanoTime() - started >= TimeUnit.MILLISECONDS.toNanos(300));
        assertNull("a page that stopped waiting is not handed out", identification.getPendentPetition());
    }

    @Test
    public void finishStopsThePortAndAnswersWaitingPages() throws Exception {
        int port = startIdentification();
        CompletableFuture<PageClient.Answer> fetched = CompletableFuture.supplyAsync(() -> post(port, "/identify"));
        Petition petition = awaitPetition();
        identification.finish();
        assertEquals("a page whose petition was fetched but not answered", 503, fetched.get(20, TimeUnit.SECONDS).status);
        assertRefused(port);
        try {
            identification.processPetition(petition, "late");
            fail("the page was told already");
        } catch (IllegalStateException expected) {
        }
        assertFalse(identification.isRunning());

        int signaturePort = startSignature();
        signature.finish();
        assertRefused(signaturePort);
        // And it can listen again.
        signature.start(signaturePort);
        assertEquals(202, PageClient.post(signaturePort, "/sign?name=a.txt", PAGE, new byte[] {1}).status);
    }

    @Test
    public void theServersListenOnLoopbackOnly() throws Exception {
        int port = startSignature();
        int idPort = startIdentification();
        for (int p : new int[] {port, idPort}) {
            String address = listeningAddress(p);
            // 127.0.0.1, in an IPv4 or an IPv4-mapped IPv6 socket.
            assertTrue("listening socket of port " + p + ": " + address,
                    address.equals("0100007F") || address.equals("0000000000000000FFFF00000100007F"));
            for (InetAddress other : nonLoopbackAddresses()) {
                try (Socket s = new Socket()) {
                    s.connect(new InetSocketAddress(other, p), 2000);
                    fail("reachable at " + other + ":" + p);
                } catch (ConnectException expected) {
                }
            }
        }
    }

    @Test
    public void startingTwiceOrOnABusyPortFails() throws IOException {
        int port = startSignature();
        try {
            signature.start(port);
            fail("already running");
        } catch (IllegalStateException expected) {
        }
        try {
            identification.start(port);
            fail("port in use");
        } catch (java.net.BindException expected) {
        }
        assertFalse(identification.isRunning());
    }

    // The local address (hexadecimal, as /proc/net/tcp writes it) of the socket listening on port.
    private static String listeningAddress(int port) throws IOException {
        String portHex = String.format("%04X", port);
        for (String line : Files.readAllLines(Path.of("/proc/net/tcp"))) {
            String[] f = line.trim().split("\\s+");
            if (f.length > 3 && f[1].endsWith(":" + portHex) && f[3].equals("0A")) return f[1].split(":")[0];
        }
        for (String line : Files.readAllLines(Path.of("/proc/net/tcp6"))) {
            String[] f = line.trim().split("\\s+");
            if (f.length > 3 && f[1].endsWith(":" + portHex) && f[3].equals("0A")) return f[1].split(":")[0];
        }
        return "none";
    }

    private static List<InetAddress> nonLoopbackAddresses() throws IOException {
        List<InetAddress> out = new ArrayList<>();
        for (NetworkInterface n : Collections.list(NetworkInterface.getNetworkInterfaces())) {
            if (!n.isUp() || n.isLoopback()) continue;
            for (InetAddress a : Collections.list(n.getInetAddresses())) {
                if (a instanceof Inet4Address && !a.isLoopbackAddress()) out.add(a);
            }
        }
        return out;
    }

    private static void assertRefused(int port) throws IOException {
        try (Socket s = new Socket()) {
            s.connect(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), port), 2000);
            fail("port " + port + " still accepts connections");
        } catch (ConnectException expected) {
        }
    }

    private Petition awaitPetition() throws InterruptedException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
        while (System.nanoTime() < deadline) {
            Petition p = identification.getPendentPetition();
            if (p != null) return p;
            Thread.sleep(10);
        }
        throw new AssertionError("no petition arrived");
    }

    private static PageClient.Answer post(int port, String path) {
        try {
            return PageClient.post(port, path, PAGE, new byte[0]);
        } catch (IOException e) {
            throw new RuntimeException(e);
        }
    }
}
