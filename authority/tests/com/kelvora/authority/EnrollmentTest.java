package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.CertificateStoreEnrollmentService;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.TemporalPrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.utils.CipherUtils;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.HashMap;
import java.util.Map;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Enrolment against a serving authority: the registration office's request file, the
 * provisional chain made from it, the request, the pending and issued look-ups and the
 * acceptance that puts the issued chain in the provisional chain's place. OpenSSL opens and
 * verifies the request file independently.
 */
public class EnrollmentTest {
    private static final String USER = "ana.ruiz";
    private static final String ACCOUNT = "cuenta-2026";
    private static ServiceFixture f;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("enrollment-test");
        String tls = "https://127.0.0.1:" + f.server.tlsPort();
        f.settings(String.join("\n",
                "enrollment.request.url=" + tls + "/enrollment/request",
                "enrollment.lookup.url=" + tls + "/enrollment/lookup",
                // A prefix of this deployment's own: the maker and the engine both follow it.
                "enrollment.unlock.prefix=ZQ7-"));
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    /** A request file made through the admin interface for the home's settings; its reference. */
    private static String requestFile(Path out, String reference, String flags) throws Exception {
        String form = "user=" + USER + "&password=" + ACCOUNT + "&cn=Ana+Ruiz+Gil&givenName=Ana&surname=Ruiz+Gil"
                + "&serialNumber=12345678Z&reference=" + reference + "&home=" + f.home + flags;
        HttpURLConnection c = (HttpURLConnection) new URL(f.base() + "/request-file").openConnection();
        c.setDoOutput(true);
        c.setRequestMethod("POST");
        c.setRequestProperty(AdminServer.TOKEN_HEADER, f.server.token());
        try (OutputStream o = c.getOutputStream()) {
            o.write(form.getBytes(StandardCharsets.UTF_8));
        }
        if (c.getResponseCode() != 200) {
            fail("/request-file answered " + c.getResponseCode() + ": "
                    + new String(c.getErrorStream().readAllBytes(), StandardCharsets.UTF_8));
        }
        Files.write(out, c.getInputStream().readAllBytes());
        return c.getHeaderField("X-Request-Reference");
    }

    private static String unlockKey(String user, String password) {
        return EngineSettings.load().unlockKey(user, password);
    }

    @Test
    public void requestFileOpensWithTheAccountOnlyAndCarriesTheSignedDescription() throws Exception {
        Path sig = f.work.resolve("alta.sig");
        assertEquals("REF-A1", requestFile(sig, "REF-A1", "&qualified=1&exportable=0"));
        Path inner = f.work.resolve("alta.sig1");

        String[][] wrong = {{USER, ACCOUNT + "x"}, {USER + "x", ACCOUNT}, {"", ""}};
        for (String[] w : wrong) {
            assertFalse("opened with " + w[0] + "/" + w[1], CipherUtils.decrypt(unlockKey(w[0], w[1]), sig.toString(), inner.toString()));
            assertFalse("output left behind for " + w[0], Files.exists(inner));
        }
        assertFalse("the default prefix is not this home's", CipherUtils.decrypt("KVL1" + USER + "#KVL#" + ACCOUNT,
                sig.toString(), inner.toString()));

        assertTrue(CipherUtils.decrypt(unlockKey(USER, ACCOUNT), sig.toString(), inner.toString()));
        SignedData sd = CryptoService.getSignatureService("Kelvora", "tests").readSignedData(inner.toString(), "S/MIME");
        assertTrue("the office's signature verifies", sd.getSignatures()[0].verify());
        ByteArrayOutputStream xml = new ByteArrayOutputStream();
        CryptoService.getSignatureService("Kelvora", "tests").saveSignedContent(sd, xml);
        String description = xml.toString(StandardCharsets.UTF_8);
        assertTrue(description, description.contains("qualified=\"1\"") && description.contains("exportable=\"0\"")
                && description.contains("catcertn4=\"0\"") && description.contains("cn=\"Ana Ruiz Gil\""));

        // OpenSSL opens the envelope with the same key and verifies the office's signature.
        f.openssl("cms", "-decrypt", "-inform", "DER", "-in", "alta.sig", "-pwri_password", unlockKey(USER, ACCOUNT),
                "-out", "alta.p7m");
        String verified = f.openssl("cms", "-verify", "-inform", "DER", "-in", "alta.p7m", "-CAfile", "root.pem");
        assertTrue(verified, verified.contains("reference=\"REF-A1\""));
    }

    @Test
    public void provisionalChainIsRefusedForWhatTheFileDoesNotAllow() throws Exception {
        Path sig = f.work.resolve("refusals.sig");
        requestFile(sig, "REF-R1", "&qualified=1");
        CertificateStoreEnrollmentService enrol = CryptoService.getLocalCertificateStoreService().getEnrollmentService();
        int before = CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains().length;
        final class Case {
            final String name;
            final String path;
            final String key;
            final Integer kind;
            final Class<? extends Exception> error;

            Case(String name, String path, String key, Integer kind, Class<? extends Exception> error) {
                this.name = name;
                this.path = path;
                this.key = key;
                this.kind = kind;
                this.error = error;
            }
        }
        String good = unlockKey(USER, ACCOUNT);
        Case[] cases = {
            new Case("wrong account", sig.toString(), unlockKey(USER, "otra"), 1, BadFormatException.class),
            new Case("kind not asked for", sig.toString(), good, 0, BadFormatException.class),
            new Case("unknown kind", sig.toString(), good, 7, BadFormatException.class),
            new Case("old-format call on a new-format file", sig.toString(), good, null, BadFormatException.class),
            new Case("no such file", f.work.resolve("none.sig").toString(), good, 1, FileNotFoundException.class),
        };
        for (Case c : cases) {
            try {
                if (c.kind == null) enrol.createSelfSignedCertificateChain(c.path, c.key, "7095", true);
                else enrol.createSelfSignedCertificateChain(c.path, c.key, "7095", c.kind);
                fail(c.name + ": accepted");
            } catch (Exception e) {
                assertTrue(c.name + ": " + e, c.error.isInstance(e));
            }
        }
        assertEquals("nothing stored", before,
                CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains().length);
    }

    @Test
    public void roundTripPutsTheIssuedChainInThePlaceOfTheProvisionalOne() throws Exception {
        Path sig = f.work.resolve("ronda.sig");
        requestFile(sig, "REF-T1", "&qualified=1&exportable=1");
        CertificateStoreService store = CryptoService.getLocalCertificateStoreService();
        CertificateStoreEnrollmentService enrol = store.getEnrollmentService();

        SelfSignedCertificateChain provisional = enrol.createSelfSignedCertificateChain(
                sig.toString(), unlockKey(USER, ACCOUNT), "7095", 1);
        Path file = provisional.getKeySource().file();
        assertTrue(CertificateUtil.getExtensionForOIDAsString(provisional.getMainCertificate(), "1.3.6.1.4.1.18332.40") != null);
        assertTrue(listed(store, file) instanceof SelfSignedCertificateChain);

        Path work = f.work.resolve("ronda.sig~");
        enrol.sendCertificationRequestToCA(provisional, "7095", work.toString(), "web-pass-1",
                "Color?", "azul", "Ciudad?", "Soria", "Mascota?", "Tor");
        assertTrue("the request as sent", Files.readString(work).startsWith("-----BEGIN CERTIFICATE REQUEST-----"));
        try {
            enrol.sendCertificationRequestToCA(provisional, "7095", "", "web-pass-1", "", "", "", "", "", "");
            fail("the same kind was requested twice");
        } catch (RemoteSevereException e) {
            assertTrue(e.getMessage(), e.getMessage().contains("409"));
        }
        store.changePassword(provisional, "7095", "clave-propia");

        assertNull("nothing issued yet", enrol.lookForCertificationResponseInCA(provisional));
        String issued = f.admin("/enrollment/issue", "reference=REF-T1");
        assertTrue(issued, issued.matches("[0-9a-f]{32} [0-9a-f]+"));

        TemporalPrivateKeyCertificateChain answer = enrol.lookForCertificationResponseInCA(provisional);
        assertNotNull(answer);
        assertNotEquals(provisional.getMainCertificate().getSerialNumber(), answer.getMainCertificate().getSerialNumber());
        assertEquals(3, answer.getMainCertificateChain().length);
        assertEquals("Ana Ruiz Gil", CertificateUtil.getSubjectOIDValue(answer.getMainCertificate(), "2.5.4.3"));
        assertEquals("REF-T1-1", CertificateUtil.getExtensionForOIDAsString(answer.getMainCertificate(), "1.3.6.1.4.1.18332.19"));

        byte[] provisionalBytes = Files.readAllBytes(file);
        for (String wrong : new String[] {"7095", "", "clave-ajena"}) {
            try {
                enrol.acceptTemporalPrivateKeyCertificateChain(answer, wrong);
                fail("accepted with " + wrong);
            } catch (UnrecoverableKeyException e) {
                assertArrayEquals("store untouched after " + wrong, provisionalBytes, Files.readAllBytes(file));
            }
        }

        PrivateKeyCertificateChain accepted = enrol.acceptTemporalPrivateKeyCertificateChain(answer, "clave-propia");
        assertEquals(file, accepted.getKeySource().file());
        PrivateKeyCertificateChain now = listed(store, file);
        assertFalse("no longer provisional", now instanceof SelfSignedCertificateChain);
        assertEquals(answer.getMainCertificate(), now.getMainCertificate());
        assertNotNull(now.getPrivateKey("clave-propia".toCharArray()));
        assertEquals("one file, same place", 1, Files.list(file.getParent()).filter(p -> p.equals(file)).count());

        // The issued chain verifies with OpenSSL against the root alone.
        Files.writeString(f.work.resolve("issued.pem"), CertificationAuthority.pem(now.getMainCertificate()));
        String ok = f.openssl("verify", "-CAfile", "root.pem", "-untrusted", "issuing.pem", "issued.pem");
        assertTrue(ok, ok.contains("OK"));
        // Asking again for an issued chain gives the same certificate: nothing new.
        assertEquals(now.getMainCertificate(), enrol.lookForCertificationResponseInCA(now).getMainCertificate());
    }

    @Test
    public void oldFormatFileMakesItsFirstAndSecondKeysOnly() throws Exception {
        Path sig = f.work.resolve("antigua.sig");
        requestFile(sig, "REF-O1", "&format=old&qualified=1");
        CertificateStoreEnrollmentService enrol = CryptoService.getLocalCertificateStoreService().getEnrollmentService();
        for (int kind = 0; kind <= 2; kind++) {
            try {
                enrol.createSelfSignedCertificateChain(sig.toString(), unlockKey(USER, ACCOUNT), "7095", kind);
                fail("an old-format file made a key of kind " + kind);
            } catch (BadFormatException e) {
                // expected
            }
        }
        for (boolean first : new boolean[] {true, false}) {
            SelfSignedCertificateChain c = enrol.createSelfSignedCertificateChain(
                    sig.toString(), unlockKey(USER, ACCOUNT), "7095", first);
            enrol.sendCertificationRequestToCA(c, "7095", "", "web-pass-2", "", "", "", "", "", "");
            assertNull(enrol.lookForCertificationResponseInCA(c));
        }
        String pending = f.admin("/enrollment/pending", "");
        assertEquals(pending, 2, pending.split("new REF-O1", -1).length - 1);
    }

    @Test
    public void lookupOfAKeyTheAuthorityNeverSawIsAServiceRefusal() throws Exception {
        Path sig = f.work.resolve("nunca.sig");
        requestFile(sig, "REF-N1", "&exportable=1");
        CertificateStoreEnrollmentService enrol = CryptoService.getLocalCertificateStoreService().getEnrollmentService();
        SelfSignedCertificateChain provisional = enrol.createSelfSignedCertificateChain(
                sig.toString(), unlockKey(USER, ACCOUNT), "7095", 0);
        try {
            enrol.lookForCertificationResponseInCA(provisional);
            fail("an unknown key was answered");
        } catch (RemoteSevereException e) {
            assertTrue(e.getMessage(), e.getMessage().contains("404"));
        }
        CryptoService.getLocalCertificateStoreService().removePrivateKeyCertificateChain(provisional);
    }

    private static PrivateKeyCertificateChain listed(CertificateStoreService store, Path file) throws Exception {
        Map<Path, PrivateKeyCertificateChain> byFile = new HashMap<>();
        for (PrivateKeyCertificateChain c : store.getPrivateKeyCertificateChains()) byFile.put(c.getKeySource().file(), c);
        assertTrue("listed: " + file, byFile.containsKey(file));
        return byFile.get(file);
    }
}
