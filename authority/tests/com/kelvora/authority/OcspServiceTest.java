package com.kelvora.authority;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.status.GoodStatus;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.math.BigInteger;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.security.cert.X509Certificate;
import java.time.Instant;
import java.util.Date;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509v3CertificateBuilder;
import org.bouncycastle.ocsp.CertificateStatus;
import org.bouncycastle.ocsp.RevokedStatus;
import org.bouncycastle.ocsp.UnknownStatus;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/** Certificate status through the authority's OCSP responder, checked by OpenSSL's client too. */
public class OcspServiceTest {
    private static ServiceFixture f;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("ocsp-test");
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    private String opensslStatus(String certFile) throws Exception {
        return f.openssl("ocsp", "-issuer", "issuing.pem", "-cert", certFile, "-url", f.base() + "/ocsp",
                "-CAfile", "root.pem");
    }

    @Test
    public void goodRevokedAndUnknownHereAndInOpenSsl() throws Exception {
        PrivateKeyCertificateChain good = f.install("Vigente", "pw");
        PrivateKeyCertificateChain bad = f.install("Revocado", "pw");
        X509Certificate badCert = bad.getMainCertificate();
        assertTrue(good.checkMainCertificateStatus() instanceof GoodStatus);
        assertTrue(bad.checkMainCertificateStatus() instanceof GoodStatus);

        String answer = f.admin("/revoke", "serial=" + badCert.getSerialNumber().toString(16)
                + "&reason=1&time=2026-03-04T05:06:07Z");
        assertTrue(answer, answer.startsWith("revoked "));
        CertificateStatus s = bad.checkMainCertificateStatus();
        assertTrue(String.valueOf(s), s instanceof RevokedStatus);
        assertEquals(1, ((RevokedStatus) s).getRevocationReason());
        assertEquals(Date.from(Instant.parse("2026-03-04T05:06:07Z")), ((RevokedStatus) s).getRevocationTime());
        assertTrue(good.checkMainCertificateStatus() instanceof GoodStatus);

        // A certificate of the issuing CA that the authority never issued: unknown.
        X509Certificate forged = notIssued();
        CertificateStatus u = new CertificateChain(new X509Certificate[] {forged, f.ca.issuingCertificate(), f.ca.root()})
                .checkMainCertificateStatus();
        assertTrue(String.valueOf(u), u instanceof UnknownStatus);

        Files.writeString(f.work.resolve("good.pem"), CertificationAuthority.pem(good.getMainCertificate()));
        Files.writeString(f.work.resolve("bad.pem"), CertificationAuthority.pem(badCert));
        Files.writeString(f.work.resolve("forged.pem"), CertificationAuthority.pem(forged));
        String[][] expected = {{"good.pem", ": good"}, {"bad.pem", ": revoked"}, {"forged.pem", ": unknown"}};
        for (String[] e : expected) {
            String out = opensslStatus(e[0]);
            assertTrue(e[0] + ":\n" + out, out.contains("Response verify OK") && out.contains(e[0] + e[1]));
        }
        assertTrue(opensslStatus("bad.pem").contains("Reason: keyCompromise"));
    }

    /** Signed by the issuing CA's key with a serial nobody recorded. */
    private static X509Certificate notIssued() throws Exception {
        X509Certificate issuing = f.ca.issuingCertificate();
        JcaX509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(
                X500Name.getInstance(issuing.getSubjectX500Principal().getEncoded()), BigInteger.valueOf(424242),
                new Date(System.currentTimeMillis() - 60000), new Date(System.currentTimeMillis() + 86400000L),
                new X500Name("CN=Nunca Emitido"), issuing.getPublicKey());
        return new JcaX509CertificateConverter().getCertificate(
                b.build(new JcaContentSignerBuilder("SHA256withRSA").build(f.ca.issuingKey())));
    }

    @Test
    public void answersThatCannotBeTrustedOrReachedMapToTheirExceptions() throws Exception {
        // A responder that signs with a key the issuer never certified.
        CertificationAuthority other = CertificationAuthority.open(f.work.resolve("other"));
        IssuedChain strangerKey = other.issue(SubjectRequest.from(ServiceFixture.fields("cn", "Intruso")));
        OcspResponder stranger = new OcspResponder(f.ca.issuingCertificate(), strangerKey, f.ca.registry());
        HttpServer strangerServer = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 4);
        strangerServer.createContext("/ocsp", ex -> {
            try {
                byte[] body = stranger.respond(ex.getRequestBody().readAllBytes());
                ex.sendResponseHeaders(200, body.length);
                ex.getResponseBody().write(body);
            } catch (Exception e) {
                ex.sendResponseHeaders(500, -1);
            } finally {
                ex.close();
            }
        });
        strangerServer.start();
        final class Case {
            final String name;
            final String aia;
            final Class<? extends Exception> expected;

            Case(String name, String aia, Class<? extends Exception> expected) {
                this.name = name;
                this.aia = aia;
                this.expected = expected;
            }
        }
        Case[] cases = {
            new Case("signed by a stranger", "http://127.0.0.1:" + strangerServer.getAddress().getPort() + "/ocsp",
                    BadFormatException.class),
            new Case("not an OCSP answer", f.base() + "/tsa", BadFormatException.class),
            new Case("responder error", f.base() + "/revoke", RemoteSevereException.class),
            new Case("nobody listening", ServiceFixture.deadAddress("/ocsp"), IOException.class),
        };
        try {
            for (Case c : cases) {
                f.ca.setOcspUrl(c.aia);
                PrivateKeyCertificateChain chain = f.install("Caso " + c.name, "pw");
                try {
                    CertificateStatus s = chain.checkMainCertificateStatus();
                    fail(c.name + ": answered " + s);
                } catch (Exception e) {
                    assertTrue(c.name + ": " + e, c.expected.isInstance(e));
                }
            }
        } finally {
            f.ca.setOcspUrl(f.base() + "/ocsp");
            strangerServer.stop(0);
        }
    }
}
