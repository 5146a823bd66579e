package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.transport.TransportSignatureService;
import com.kelvora.crypto.transport.data.HttpConfiguration;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Base64;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/** Transport over HTTP and HTTPS against the authority's upload address and published update files. */
public class TransportTest {
    private static ServiceFixture f;
    private static SignatureService service;
    private static SignedData signed;
    private static byte[] signedBytes;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("transport-test");
        PrivateKeyCertificateChain signer = f.install("Firmante Publicador", "clave");
        service = CryptoService.getSignatureService("Kelvora", "tests");
        Path doc = f.work.resolve("informe.txt");
        Files.writeString(doc, "informe firmado\n");
        signed = service.initSignedData(doc.toString());
        signed.addSignature(signer, "clave");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        service.saveSignedData(signed, out);
        signedBytes = out.toByteArray();
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    private static TransportSignatureService connected(String url, String cookie, String format) throws Exception {
        HttpConfiguration c = new HttpConfiguration();
        c.setUrl(url);
        if (cookie != null) c.setCookie(cookie);
        if (format != null) c.setSendFormat(format);
        TransportSignatureService t = CryptoService.getTransportSignatureService(service);
        t.connect(c);
        return t;
    }

    private static int uploadCount() throws IOException {
        Path dir = f.ca.dataFolder().resolve("uploads");
        if (!Files.isDirectory(dir)) return 0;
        try (var s = Files.list(dir)) {
            return (int) s.filter(p -> p.toString().endsWith(".headers")).count();
        }
    }

    private static Path upload(int n, String ext) {
        return f.ca.dataFolder().resolve("uploads").resolve("upload-" + n + ext);
    }

    @Test
    public void sendDeliversTheSignedFileAndCookieInEachFormat() throws Exception {
        final class Case {
            final String format;
            final String contentType;

            Case(String format, String contentType) {
                this.format = format;
                this.contentType = contentType;
            }
        }
        Case[] cases = {
            new Case(null, "application/pkcs7-mime; smime-type=signed-data; name=\"informe.txt.slc\""),
            new Case("raw", "application/pkcs7-mime; smime-type=signed-data; name=\"informe.txt.slc\""),
            new Case("BASE64", "text/plain; charset=US-ASCII"),
            new Case("multipart", "multipart/form-data; boundary="),
        };
        for (Case c : cases) {
            String cookie = "JSESSIONID=ab12; sello=" + c.format;
            HttpConfiguration config = new HttpConfiguration();
            config.setUrl(f.base() + "/upload");
            config.setCookie(cookie);
            if (c.format != null) config.setSendFormat(c.format);
            TransportSignatureService t = CryptoService.getTransportSignatureService(service);
            t.connect(config);
            assertTrue(c.format, t.send(signed, f.base() + "/upload"));
            t.disconnect();
            int n = uploadCount();
            assertEquals(c.format, "0 upload-" + n, config.getResponse());
            String headers = Files.readString(upload(n, ".headers"));
            assertTrue(c.format + ": " + headers, headers.contains("cookie: " + cookie + "\n"));
            assertTrue(c.format + ": " + headers, headers.contains("content-type: " + c.contentType));
            byte[] body = Files.readAllBytes(upload(n, ".body"));
            byte[] file;
            if ("BASE64".equals(c.format)) {
                file = Base64.getDecoder().decode(body);
            } else if ("multipart".equals(c.format)) {
                file = multipartFile(body, headers.substring(headers.indexOf("boundary=") + 9).trim());
            } else {
                file = body;
            }
            assertArrayEquals(c.format, signedBytes, file);
        }
    }

    /** The "file" part of a form upload, found by the boundary (RFC 7578 4.1). */
    private static byte[] multipartFile(byte[] body, String boundary) {
        String text = new String(body, StandardCharsets.ISO_8859_1);
        int part = text.indexOf("name=\"file\"; filename=\"informe.txt.slc\"");
        assertTrue(text, part > 0);
        int start = text.indexOf("\r\n\r\n", part) + 4;
        int end = text.indexOf("\r\n--" + boundary + "--", start);
        assertTrue(end > start);
        return text.substring(start, end).getBytes(StandardCharsets.ISO_8859_1);
    }

    @Test
    public void aRefusalIsNotSentButItsAnswerIsKept() throws Exception {
        HttpConfiguration config = new HttpConfiguration();
        String url = f.base() + "/upload?status=503&answer=ocupado%20vuelva";
        config.setUrl(url);
        TransportSignatureService t = CryptoService.getTransportSignatureService(service);
        t.connect(config);
        assertFalse(t.send(signed, ""));
        assertEquals("ocupado vuelva", config.getResponse());
    }

    @Test
    public void receiveOverHttpsGivesThePublishedFilesSignedByTheMaker() throws Exception {
        String base = "https://127.0.0.1:" + f.server.tlsPort();
        final class Case {
            final String path;
            final String name;

            Case(String path, String name) {
                this.path = path;
                this.name = name;
            }
        }
        Case[] cases = {
            new Case(UpdatePublication.VERSION_PATH, "serial.txt"),
            new Case(UpdatePublication.UPDATER_PATH, "ActualizadorCorvane"),
        };
        for (Case c : cases) {
            TransportSignatureService t = connected(base + c.path, null, null);
            SignedData received = t.receive();
            t.disconnect();
            assertEquals(c.path, c.name, received.getContentFileName());
            SignatureCertificateChain[] signatures = received.getSignatures();
            assertEquals(c.path, 1, signatures.length);
            assertTrue(c.path, signatures[0].verify());
            assertEquals(c.path, UpdatePublication.MAKER,
                    CertificateUtil.getSubjectOIDValue(signatures[0].getMainCertificate(), "2.5.4.3"));
        }
        TransportSignatureService t = connected(base + UpdatePublication.VERSION_PATH, null, null);
        ByteArrayOutputStream content = new ByteArrayOutputStream();
        service.saveSignedContent(t.receive(), content);
        // The version, then the SHA-256 of the updater published beside it.
        String updaterHash = java.util.HexFormat.of().formatHex(java.security.MessageDigest.getInstance("SHA-256")
                .digest(UpdatePublication.DEFAULT_UPDATER.getBytes(StandardCharsets.UTF_8)));
        assertEquals(UpdatePublication.DEFAULT_VERSION + "\nsha256=" + updaterHash + "\n",
                content.toString(StandardCharsets.UTF_8));
    }

    @Test
    public void aPublishedVersionReplacesTheFiles() throws Exception {
        f.admin("/publish", "version=2.0.10.0&signer=Otro%20Firmante");
        try {
            TransportSignatureService t =
                    connected("https://127.0.0.1:" + f.server.tlsPort() + UpdatePublication.VERSION_PATH, null, null);
            SignedData received = t.receive();
            ByteArrayOutputStream content = new ByteArrayOutputStream();
            service.saveSignedContent(received, content);
            assertTrue(content.toString(StandardCharsets.UTF_8), content.toString(StandardCharsets.UTF_8).startsWith("2.0.10.0\n"));
            assertEquals("Otro Firmante",
                    CertificateUtil.getSubjectOIDValue(received.getSignatures()[0].getMainCertificate(), "2.5.4.3"));
        } finally {
            f.admin("/publish", "");
        }
    }

    @Test
    public void anAnswerPastTheReceiveLimitIsRefusedWhileItStreams() throws Exception {
        // A server that would send 64 MiB of anything as a signed file.
        com.sun.net.httpserver.HttpServer big = com.sun.net.httpserver.HttpServer.create(
                new java.net.InetSocketAddress(java.net.InetAddress.getLoopbackAddress(), 0), 1);
        big.createContext("/big.slc", ex -> {
            ex.sendResponseHeaders(200, 0);
            byte[] piece = new byte[1 << 16];
            try (java.io.OutputStream out = ex.getResponseBody()) {
                for (int i = 0; i < 1024; ++i) out.write(piece);
            } catch (IOException stopped) {
                // the client stopped reading
            }
        });
        big.start();
        f.settings("transport.receive.max.mib=1");
        try {
            connected("http://127.0.0.1:" + big.getAddress().getPort() + "/big.slc", null, null).receive();
            fail("received an answer past the limit");
        } catch (IOException e) {
            assertTrue(e.getMessage(), e.getMessage().contains("larger than 1048576 bytes"));
        } finally {
            f.settings("");
            big.stop(0);
        }
    }

    @Test
    public void receiveRefusesAServerOutsideTheTrustStore() throws Exception {
        Path otherTrust = f.work.resolve("other-trust");
        Files.createDirectories(otherTrust);
        CertificationAuthority other = CertificationAuthority.open(f.work.resolve("other-root"));
        Files.writeString(otherTrust.resolve("root.pem"), CertificationAuthority.pem(other.root()));
        String url = "https://127.0.0.1:" + f.server.tlsPort() + UpdatePublication.VERSION_PATH;
        for (String trust : new String[] {otherTrust.toString(), f.work.resolve("no-trust").toString()}) {
            f.settings("truststore.folder=" + trust);
            try {
                connected(url, null, null).receive();
                fail("received from a server outside the trust store " + trust);
            } catch (javax.net.ssl.SSLException e) {
                // the handshake failed: nothing was read
            } finally {
                f.settings("");
            }
        }
    }

    @Test
    public void theEnginesProxyCarriesAllButLoopbackAddresses() throws Exception {
        // The authority plays the proxy: an absolute-form request (RFC 7230 5.3.2) reaches its /upload.
        CryptoService.setProxyHost("127.0.0.1", f.server.port());
        try {
            HttpConfiguration config = new HttpConfiguration();
            config.setUrl("http://transport.invalid/upload?answer=via%20proxy");
            TransportSignatureService t = CryptoService.getTransportSignatureService(service);
            t.connect(config);
            assertTrue(t.send(signed, ""));
            assertEquals("via proxy", config.getResponse());
            int dead = Integer.parseInt(ServiceFixture.deadAddress("").replaceAll(".*:", ""));
            CryptoService.setProxyHost("127.0.0.1", dead);
            assertTrue("loopback goes direct", connected(f.base() + "/upload", null, null).send(signed, ""));
        } finally {
            CryptoService.setProxyHost("", 0);
        }
    }

    @Test
    public void deadAddressesFailAsCommunication() throws Exception {
        String dead = ServiceFixture.deadAddress("/upload");
        TransportSignatureService t = connected(dead, "", "raw");
        try {
            t.send(signed, dead);
            fail("sent to a dead address");
        } catch (IOException e) {
            // expected: nothing listens
        }
        try {
            t.receive();
            fail("received from a dead address");
        } catch (IOException e) {
            // expected
        }
    }

    @Test
    public void badConfigurationsAreRefusedBeforeAnythingIsSent() throws Exception {
        HttpConfiguration c = new HttpConfiguration();
        for (String cookie : new String[] {"a=b\r\nX-Injected: 1", "a=b\nc", "a\0b"}) {
            try {
                c.setCookie(cookie);
                fail("cookie accepted: " + cookie);
            } catch (IllegalArgumentException e) {
                // a header of its own would follow
            }
        }
        try {
            c.setSendFormat("zip");
            fail("unknown format accepted");
        } catch (IllegalArgumentException e) {
            // expected
        }
        TransportSignatureService t = CryptoService.getTransportSignatureService(service);
        for (String url : new String[] {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "no address"}) {
            c.setUrl(url);
            try {
                t.connect(c);
                fail("connected to " + url);
            } catch (IOException e) {
                // expected
            }
        }
        try {
            t.send(signed, f.base() + "/upload");
            fail("sent without a connection");
        } catch (IOException e) {
            // a failed connect leaves none
        }
    }
}
