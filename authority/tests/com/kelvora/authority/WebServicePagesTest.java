package com.kelvora.authority;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.web.identification.WebIdentificationService;
import com.kelvora.crypto.web.identification.data.Petition;
import com.kelvora.crypto.web.signature.WebSignatureService;
import com.kelvora.crypto.web.signature.data.Document;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * The authority's test pages against the engine's local servers: each page is fetched from
 * the authority, and the request its script makes (the address it builds, from the page's
 * origin) is played against a running server the way the browser would send it.
 */
public class WebServicePagesTest {
    private static ServiceFixture fixture;

    @BeforeClass
    public static void setUp() throws Exception {
        fixture = new ServiceFixture("web-pages-test");
        fixture.settings("web.allowed.origins=" + fixture.base());
    }

    @AfterClass
    public static void tearDown() {
        fixture.server.stop();
    }

    private static final HttpClient CLIENT = HttpClient.newHttpClient();

    private static final class Answer {
        final int status;
        final String type;
        final String allowOrigin;
        final String body;

        Answer(HttpResponse<String> r) {
            status = r.statusCode();
            type = r.headers().firstValue("Content-Type").orElse("");
            allowOrigin = r.headers().firstValue("Access-Control-Allow-Origin").orElse(null);
            body = r.body();
        }
    }

    private static Answer get(String url) throws Exception {
        return new Answer(CLIENT.send(HttpRequest.newBuilder(URI.create(url)).build(),
                HttpResponse.BodyHandlers.ofString()));
    }

    // What the page's fetch() sends: POST from the page's origin, the body as it is.
    private static Answer fetchFromPage(String url, byte[] body) throws Exception {
        HttpRequest request = HttpRequest.newBuilder(URI.create(url))
                .header("Origin", fixture.base())
                .header("Content-Type", "application/octet-stream")
                .POST(HttpRequest.BodyPublishers.ofByteArray(body))
                .build();
        return new Answer(CLIENT.send(request, HttpResponse.BodyHandlers.ofString()));
    }

    private static int freePort() throws Exception {
        try (ServerSocket s = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            return s.getLocalPort();
        }
    }

    // The page's fetch target: 'http://127.0.0.1:' + port(DEFAULT) + 'PATH...
    private static String[] fetchTarget(String page) {
        Matcher m = Pattern.compile("'http://127\\.0\\.0\\.1:' \\+ port\\((\\d+)\\) \\+ '([^'?]+)").matcher(page);
        assertTrue("the page fetches from a loopback server", m.find());
        return new String[] {m.group(1), m.group(2)};
    }

    @Test
    public void theSigningPageReachesTheSignatureServer() throws Exception {
        Answer page = get(fixture.base() + "/pages/sign.html");
        assertEquals(200, page.status);
        assertTrue(page.type, page.type.startsWith("text/html"));
        String[] target = fetchTarget(page.body);
        assertEquals("8887", target[0]);

        WebSignatureService service = new WebSignatureService();
        service.start(freePort());
        try {
            String url = "http://127.0.0.1:" + service.getPort() + target[1]
                    + "?name=carta.txt&sendTo=" + fixture.base() + "/upload&cookie=k%3Dv&format=PKCS7";
            Answer a = fetchFromPage(url, "carta".getBytes(StandardCharsets.UTF_8));
            assertEquals(a.body, 202, a.status);
            assertEquals(fixture.base(), a.allowOrigin);
            Document d = service.getPendentPetition();
            assertNotNull(d);
            assertEquals("carta.txt", d.getDocumentName());
            assertEquals(fixture.base() + "/upload", d.getSendTo());
            assertTrue(d.isSendToHttp());
        } finally {
            service.finish();
        }
    }

    @Test
    public void theIdentificationPageReachesTheIdentificationServer() throws Exception {
        Answer page = get(fixture.base() + "/pages/identify.html");
        assertEquals(200, page.status);
        String[] target = fetchTarget(page.body);
        assertEquals("8889", target[0]);

        WebIdentificationService service = new WebIdentificationService();
        service.start(freePort());
        try {
            String url = "http://127.0.0.1:" + service.getPort() + target[1];
            CompletableFuture<Answer> waiting = CompletableFuture.supplyAsync(() -> {
                try {
                    return fetchFromPage(url, new byte[0]);
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            });
            Petition p = null;
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
            while (p == null && System.nanoTime() < deadline) {
                p = service.getPendentPetition();
                if (p == null) Thread.sleep(10);
            }
            assertNotNull("the page's request arrived", p);
            service.processPetition(p, "ID-77");
            Answer a = waiting.get(20, TimeUnit.SECONDS);
            assertEquals(200, a.status);
            assertEquals("ID-77", a.body);
            assertEquals(fixture.base(), a.allowOrigin);
        } finally {
            service.finish();
        }
    }

    @Test
    public void unknownPagesAreNotFound() throws Exception {
        assertEquals(404, get(fixture.base() + "/pages/other.html").status);
        assertEquals(200, get(fixture.base() + "/pages/").status);
    }
}
