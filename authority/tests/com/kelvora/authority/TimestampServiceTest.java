package com.kelvora.authority;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.data.TimestampedSignatureCertificateChain;
import com.kelvora.crypto.signature.timestamp.TimestampService;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.Date;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.SignerInformation;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/** Time-stamped signatures against the authority's time-stamp services, checked by OpenSSL too. */
public class TimestampServiceTest {
    private static ServiceFixture f;
    private static PrivateKeyCertificateChain signer;
    private static SignatureService service;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("timestamp-test");
        signer = f.install("Firmante Sellado", "clave");
        service = CryptoService.getSignatureService("Kelvora", "tests");
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    private static TimestampResponder responder(String serviceName) {
        TimestampService ts = CryptoService.getTimestampService("Kelvora", serviceName);
        return ts.getResponders()[0];
    }

    @Test
    public void timestampedSignatureVerifiesHereAndInOpenSsl() throws Exception {
        Path doc = f.work.resolve("factura.txt");
        Files.writeString(doc, "Factura 17: 100 EUR\n");
        TimestampResponder r = responder(null);
        r.connect(signer, "clave".toCharArray());
        Date before = new Date(System.currentTimeMillis() - 2000);
        SignedData sd = service.initSignedData(doc.toString());
        TimestampedSignatureCertificateChain added = sd.addTimestampedSignature(signer, "clave", r);
        assertTrue(added.verify());
        Date stamped = added.getTimestampTime();
        assertTrue("stamp time " + stamped, stamped.after(before) && stamped.before(new Date(System.currentTimeMillis() + 2000)));
        for (String name : new String[] {"factura.txt.slc", "factura.txt.p7s"}) {
            try (OutputStream out = new FileOutputStream(f.work.resolve(name).toFile())) {
                if (name.endsWith(".slc")) service.saveSignedData(sd, out);
                else service.saveSignatures(sd, out);
            }
        }
        f.openssl("cms", "-verify", "-binary", "-inform", "DER", "-in", "factura.txt.slc", "-CAfile", "root.pem",
                "-out", "/dev/null");
        f.openssl("cms", "-verify", "-binary", "-inform", "DER", "-in", "factura.txt.p7s", "-content", "factura.txt",
                "-CAfile", "root.pem", "-out", "/dev/null");

        // Read back: the signer is time-stamped, and the token inside covers its signature value.
        SignedData again = service.readSignedData(f.work.resolve("factura.txt.slc").toString());
        SignatureCertificateChain[] sigs = again.getSignatures();
        assertEquals(1, sigs.length);
        assertTrue(sigs[0] instanceof TimestampedSignatureCertificateChain);
        TimestampedSignatureCertificateChain read = (TimestampedSignatureCertificateChain) sigs[0];
        assertTrue(read.verify());
        assertEquals(stamped, read.getTimestampTime());
        Files.write(f.work.resolve("token.der"), read.getTimestampToken());
        CMSSignedData cms = new CMSSignedData(Files.readAllBytes(f.work.resolve("factura.txt.slc")));
        SignerInformation si = cms.getSignerInfos().getSigners().iterator().next();
        Files.write(f.work.resolve("signature-value.bin"), si.getSignature());
        String out = f.openssl("ts", "-verify", "-token_in", "-in", "token.der", "-data", "signature-value.bin",
                "-CAfile", "root.pem", "-untrusted", "issuing.pem");
        assertTrue(out, out.contains("Verification: OK"));
    }

    @Test
    public void plainHttpServiceAndFallbackAddresses() throws Exception {
        f.settings("timestamp.Fallback=" + ServiceFixture.deadAddress("/tsa") + " , " + f.base() + "/tsa");
        try {
            Path doc = f.work.resolve("second.txt");
            Files.writeString(doc, "segundo");
            for (String name : new String[] {"Plain", "Fallback"}) {
                TimestampResponder r = responder(name);
                SignedData sd = service.initSignedData(doc.toString());
                sd.addSignature(signer, "clave");
                r.connect(signer, "clave".toCharArray());
                TimestampedSignatureCertificateChain s = sd.addTimestampedSignature(signer, "clave", r);
                assertTrue(name, s.verify());
                assertEquals(name, 2, sd.getSignatures().length);
                assertTrue(name, sd.getSignatures()[0].verify());
            }
        } finally {
            f.settings("");
        }
    }

    @Test
    public void failuresRaiseTheClassesTheBridgeTellsApartAndNameTheAddress() throws Exception {
        PrivateKeyCertificateChain stranger = f.install("Desconocido", "otra", "selfSigned", "true");
        PrivateKeyCertificateChain revoked = f.install("Revocado", "rev");
        f.admin("/revoke", "serial=" + revoked.getMainCertificate().getSerialNumber().toString(16) + "&reason=1");
        String dead = ServiceFixture.deadAddress("/tsa");
        f.settings("timestamp.Dead=" + dead + "\ntimestamp.NotTsa=" + f.base() + "/ocsp");
        final class Case {
            final String name;
            final String service;
            final PrivateKeyCertificateChain chain;
            final String password;
            final Class<? extends Exception> expected;
            final String mentions;

            Case(String name, String service, PrivateKeyCertificateChain chain, String password,
                    Class<? extends Exception> expected, String mentions) {
                this.name = name;
                this.service = service;
                this.chain = chain;
                this.password = password;
                this.expected = expected;
                this.mentions = mentions;
            }
        }
        Case[] cases = {
            new Case("wrong password", null, signer, "mala", UnrecoverableKeyException.class, null),
            new Case("client of another authority", null, stranger, "otra", AuthorizationException.class, f.tlsTsa()),
            new Case("revoked client", null, revoked, "rev", AuthorizationException.class, "revoked"),
            new Case("nobody listening", "Dead", signer, "clave", CommunicationException.class, dead),
            new Case("not a time-stamp service", "NotTsa", signer, "clave", BadFormatException.class, "/ocsp"),
        };
        try {
            Path doc = f.work.resolve("third.txt");
            Files.writeString(doc, "tercero");
            for (Case c : cases) {
                SignedData sd = service.initSignedData(doc.toString());
                try {
                    TimestampResponder r = responder(c.service);
                    r.connect(c.chain, c.password.toCharArray());
                    sd.addTimestampedSignature(c.chain, c.password, r);
                    fail(c.name + ": no exception");
                } catch (Exception e) {
                    assertTrue(c.name + ": " + e, c.expected.isInstance(e));
                    if (c.mentions != null) {
                        assertTrue(c.name + ": " + e.getMessage(), e.getMessage().contains(c.mentions));
                    }
                }
                assertEquals(c.name + ": nothing added", 0, sd.getSignatures().length);
            }
        } finally {
            f.settings("");
        }
    }

    @Test
    public void aStampedSignatureOutlivesItsCertificateAPlainOneDoesNot() throws Exception {
        String until = java.time.Instant.now().plusSeconds(3).truncatedTo(java.time.temporal.ChronoUnit.SECONDS).toString();
        PrivateKeyCertificateChain brief = f.install("Breve", "pw", "notAfter", until);
        Path doc = f.work.resolve("breve.txt");
        Files.writeString(doc, "vence pronto");
        SignedData sd = service.initSignedData(doc.toString());
        sd.addSignature(brief, "pw");
        TimestampResponder r = responder("Plain");
        r.connect(brief, "pw".toCharArray());
        sd.addTimestampedSignature(brief, "pw", r);
        while (!java.time.Instant.now().isAfter(java.time.Instant.parse(until).plusMillis(500))) Thread.sleep(200);
        SignatureCertificateChain[] sigs = sd.getSignatures();
        assertTrue(!sigs[0].verify());
        assertTrue(sigs[1] instanceof TimestampedSignatureCertificateChain);
        assertTrue(sigs[1].verify());
    }

    @Test
    public void aTokenOfAnUntrustedAuthorityDoesNotVerify() throws Exception {
        CertificationAuthority other = CertificationAuthority.open(f.work.resolve("other-tsa"));
        TimeStampAuthority foreign = new TimeStampAuthority(other);
        com.sun.net.httpserver.HttpServer server = com.sun.net.httpserver.HttpServer.create(
                new java.net.InetSocketAddress(java.net.InetAddress.getLoopbackAddress(), 0), 4);
        server.createContext("/tsa", ex -> {
            try {
                byte[] body = ex.getRequestBody().readAllBytes();
                byte[] answer = body.length == 0 ? new byte[0] : foreign.respond(body);
                ex.sendResponseHeaders(200, answer.length == 0 ? -1 : answer.length);
                if (answer.length > 0) ex.getResponseBody().write(answer);
            } catch (Exception e) {
                ex.sendResponseHeaders(500, -1);
            } finally {
                ex.close();
            }
        });
        server.start();
        f.settings("timestamp.Foreign=http://127.0.0.1:" + server.getAddress().getPort() + "/tsa");
        try {
            Path doc = f.work.resolve("ajeno.txt");
            Files.writeString(doc, "ajeno");
            SignedData sd = service.initSignedData(doc.toString());
            TimestampResponder r = responder("Foreign");
            r.connect(signer, "clave".toCharArray());
            TimestampedSignatureCertificateChain s = sd.addTimestampedSignature(signer, "clave", r);
            assertTrue(s.signatureValid());
            assertTrue(!s.timestampValid());
            assertTrue(!s.verify());
        } finally {
            f.settings("");
            server.stop(0);
        }
    }

    @Test
    public void aTokenForAnotherImprintIsRefused() throws Exception {
        // A responder that stamps something else than it was asked for.
        TimeStampAuthority tsa = new TimeStampAuthority(f.ca);
        com.sun.net.httpserver.HttpServer liar = com.sun.net.httpserver.HttpServer.create(
                new java.net.InetSocketAddress(java.net.InetAddress.getLoopbackAddress(), 0), 4);
        liar.createContext("/tsa", ex -> {
            try {
                byte[] body = ex.getRequestBody().readAllBytes();
                byte[] answer = new byte[0];
                if (body.length > 0) {
                    org.bouncycastle.tsp.TimeStampRequest asked = new org.bouncycastle.tsp.TimeStampRequest(body);
                    org.bouncycastle.tsp.TimeStampRequestGenerator g = new org.bouncycastle.tsp.TimeStampRequestGenerator();
                    g.setCertReq(true);
                    byte[] other = asked.getMessageImprintDigest().clone();
                    other[0] ^= 1;
                    answer = tsa.respond(g.generate(asked.getMessageImprintAlgOID(), other, asked.getNonce()).getEncoded());
                }
                ex.sendResponseHeaders(200, answer.length == 0 ? -1 : answer.length);
                if (answer.length > 0) ex.getResponseBody().write(answer);
            } catch (Exception e) {
                ex.sendResponseHeaders(500, -1);
            } finally {
                ex.close();
            }
        });
        liar.start();
        f.settings("timestamp.Liar=http://127.0.0.1:" + liar.getAddress().getPort() + "/tsa");
        try {
            Path doc = f.work.resolve("mentira.txt");
            Files.writeString(doc, "mentira");
            SignedData sd = service.initSignedData(doc.toString());
            TimestampResponder r = responder("Liar");
            r.connect(signer, "clave".toCharArray());
            sd.addTimestampedSignature(signer, "clave", r);
            fail("a token over another imprint was taken");
        } catch (BadFormatException e) {
            assertTrue(e.getMessage(), e.getMessage().contains("/tsa"));
        } finally {
            f.settings("");
            liar.stop(0);
        }
    }

    @Test
    public void openSslAcceptsTheAuthoritysTokens() throws Exception {
        Files.writeString(f.work.resolve("plain.txt"), "sellame");
        f.openssl("ts", "-query", "-data", "plain.txt", "-sha256", "-cert", "-out", "plain.tsq");
        byte[] reply = post("/tsa", Files.readAllBytes(f.work.resolve("plain.tsq")));
        Files.write(f.work.resolve("plain.tsr"), reply);
        String out = f.openssl("ts", "-verify", "-in", "plain.tsr", "-data", "plain.txt", "-CAfile", "root.pem",
                "-untrusted", "issuing.pem");
        assertTrue(out, out.contains("Verification: OK"));
    }

    @Test
    public void malformedAndWeakRequestsAreRejectedWithAnAnswer() throws Exception {
        Files.writeString(f.work.resolve("weak.txt"), "sha1");
        f.openssl("ts", "-query", "-data", "weak.txt", "-sha1", "-out", "weak.tsq");
        byte[][] requests = {"garbage".getBytes(java.nio.charset.StandardCharsets.US_ASCII),
            Files.readAllBytes(f.work.resolve("weak.tsq"))};
        for (byte[] r : requests) {
            org.bouncycastle.tsp.TimeStampResponse resp = new org.bouncycastle.tsp.TimeStampResponse(post("/tsa", r));
            assertEquals(org.bouncycastle.asn1.cmp.PKIStatus.REJECTION, resp.getStatus());
            assertEquals(null, resp.getTimeStampToken());
        }
        org.bouncycastle.cert.ocsp.OCSPResp ocsp = new org.bouncycastle.cert.ocsp.OCSPResp(post("/ocsp", new byte[] {0x30, 0x03, 1, 2, 3}));
        assertEquals(org.bouncycastle.cert.ocsp.OCSPResp.MALFORMED_REQUEST, ocsp.getStatus());
    }

    private static byte[] post(String path, byte[] body) throws Exception {
        java.net.HttpURLConnection c = (java.net.HttpURLConnection) new java.net.URL(f.base() + path).openConnection();
        c.setDoOutput(true);
        c.setRequestMethod("POST");
        try (OutputStream out = c.getOutputStream()) {
            out.write(body);
        }
        assertEquals(200, c.getResponseCode());
        try (java.io.InputStream in = c.getInputStream()) {
            return in.readAllBytes();
        }
    }

    @Test
    public void aServerWeDoNotTrustIsAFailureNotARefusal() throws Exception {
        Path otherTrust = f.work.resolve("other-trust");
        Files.createDirectories(otherTrust);
        CertificationAuthority other = CertificationAuthority.open(f.work.resolve("other-root"));
        Files.writeString(otherTrust.resolve("root.pem"), CertificationAuthority.pem(other.root()));
        f.settings("truststore.folder=" + otherTrust);
        try {
            responder(null).connect(signer, "clave".toCharArray());
            fail("connected to a server outside the trust store");
        } catch (CommunicationException e) {
            assertTrue(e.getMessage(), e.getMessage().contains(f.tlsTsa()));
        } finally {
            f.settings("");
        }
    }

    @Test
    public void unknownServiceNameIsRefused() {
        try {
            CryptoService.getTimestampService("Kelvora", "No Such Service");
            fail("no exception");
        } catch (IllegalArgumentException e) {
            assertTrue(e.getMessage(), e.getMessage().contains("timestamp.No_Such_Service"));
        }
    }
}
