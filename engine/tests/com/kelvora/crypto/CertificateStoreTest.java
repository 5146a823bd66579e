package com.kelvora.crypto;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.server.CertificateStoreServerImpl;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import org.junit.BeforeClass;
import org.junit.Test;

public class CertificateStoreTest {
    private static TestPki pki;
    private static TestHome home;
    private static Path ana;
    private static Path bea;
    private static Path provisional;
    /** Not ASCII: the bridge hands passwords over as UTF-8 and OpenSSL must agree on the bytes. */
    private static final String NEW_PASSWORD = "a\u00f1il-\u20ac";

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("store-test-home");
        pki = TestPki.create(home.file("pki"));
        ana = pki.user("ana", "/CN=Ana Test/GN=Ana/SN=Test/serialNumber=11111111A", "ana-pw",
                "1.3.6.1.4.1.18332.19=ASN1:UTF8String:ID-ANA");
        bea = pki.user("bea", "/CN=Bea Test", "bea-pw");
        provisional = pki.selfSigned("provisional", "7095");
    }

    private static Path freshStore() throws Exception {
        if (Files.exists(home.store())) TestHome.delete(home.store());
        StoreFolder folder = new StoreFolder(home.store());
        folder.add(Files.readAllBytes(ana));
        folder.add(Files.readAllBytes(bea));
        folder.add(Files.readAllBytes(provisional));
        return home.store();
    }

    private static PrivateKeyCertificateChain chain(int index) throws Exception {
        return CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains()[index];
    }

    @Test
    public void listsChainsInStoreOrderAndSkipsUnreadableFiles() throws Exception {
        Path store = freshStore();
        // Names sort between the real chains: an unreadable file must not hide the ones after it.
        Files.write(store.resolve("chain-000001x.p12"), "garbage".getBytes());
        PrivateKeyCertificateChain[] chains =
                CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains();
        assertEquals(3, chains.length);
        assertEquals("Ana Test", CertificateUtil.getSubjectOIDValue(chains[0].getMainCertificate(), "2.5.4.3"));
        assertEquals(3, chains[0].getMainCertificateChain().length);
        assertEquals("Bea Test", CertificateUtil.getSubjectOIDValue(chains[1].getMainCertificate(), "2.5.4.3"));
        assertFalse(chains[0] instanceof SelfSignedCertificateChain);
        assertTrue(chains[2] instanceof SelfSignedCertificateChain);
    }

    @Test
    public void removingKeepsTheOrderOfTheOthers() throws Exception {
        freshStore();
        CertificateStoreService store = CryptoService.getLocalCertificateStoreService();
        store.removePrivateKeyCertificateChain(chain(0));
        PrivateKeyCertificateChain[] chains = store.getPrivateKeyCertificateChains();
        assertEquals(2, chains.length);
        assertEquals("Bea Test", CertificateUtil.getSubjectOIDValue(chains[0].getMainCertificate(), "2.5.4.3"));
        new StoreFolder(home.store()).add(Files.readAllBytes(ana));
        assertEquals("Ana Test", CertificateUtil.getSubjectOIDValue(chain(2).getMainCertificate(), "2.5.4.3"));
    }

    @Test
    public void wrongOldPasswordChangesNothing() throws Exception {
        Path store = freshStore();
        Path file = new StoreFolder(store).files().get(0);
        byte[] before = Files.readAllBytes(file);
        try {
            CryptoService.getLocalCertificateStoreService().changePassword(chain(0), "wrong", "new-pw");
            fail("wrong password accepted");
        } catch (UnrecoverableKeyException expected) {
            // as the bridge maps it: code 1
        }
        assertArrayEquals(before, Files.readAllBytes(file));
    }

    @Test
    public void samePasswordTwiceOnlyProvesIt() throws Exception {
        Path store = freshStore();
        Path file = new StoreFolder(store).files().get(0);
        byte[] before = Files.readAllBytes(file);
        CryptoService.getLocalCertificateStoreService().changePassword(chain(0), "ana-pw", "ana-pw");
        assertArrayEquals(before, Files.readAllBytes(file));
    }

    @Test
    public void changedPasswordOpensTheKeyAndTheOldOneNoLonger() throws Exception {
        Path store = freshStore();
        CryptoService.getLocalCertificateStoreService().changePassword(chain(0), "ana-pw", NEW_PASSWORD);
        assertEquals(3, new StoreFolder(store).files().size());
        assertTrue(chain(0).getPrivateKey(NEW_PASSWORD.toCharArray()) != null);
        try {
            chain(0).getPrivateKey("ana-pw".toCharArray());
            fail("old password still works");
        } catch (UnrecoverableKeyException expected) {
            // fine
        }
        // Listing still works without a password, and OpenSSL reads the rewritten file.
        assertEquals("Ana Test", CertificateUtil.getSubjectOIDValue(chain(0).getMainCertificate(), "2.5.4.3"));
        Path file = new StoreFolder(store).files().get(0);
        TestPki.run(pki.dir, "openssl", "pkcs12", "-in", file.toString(), "-passin", "pass:" + NEW_PASSWORD, "-noout");
    }

    @Test
    public void exportedPkcs12OpensInOpenSsl() throws Exception {
        freshStore();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        chain(1).exportToPKCS12(out, "bea-pw");
        Path exported = home.file("bea-export.p12");
        Files.write(exported, out.toByteArray());
        String pem = TestPki.run(pki.dir, "openssl", "pkcs12", "-in", exported.toString(), "-passin", "pass:bea-pw",
                "-nodes");
        assertTrue(pem.contains("PRIVATE KEY"));
        try {
            chain(1).exportToPKCS12(new ByteArrayOutputStream(), "nope");
            fail("export with a wrong password");
        } catch (UnrecoverableKeyException expected) {
            // code 1
        }
    }

    private static final class OpenCase {
        final String name;
        final byte[] bytes;
        final String password;
        final Class<? extends Exception> expected;

        OpenCase(String name, byte[] bytes, String password, Class<? extends Exception> expected) {
            this.name = name;
            this.bytes = bytes;
            this.password = password;
            this.expected = expected;
        }
    }

    @Test
    public void openingPkcs12FilesFailsCleanly() throws Exception {
        byte[] good = Files.readAllBytes(ana);
        byte[] flipped = good.clone();
        flipped[flipped.length / 2] ^= 0x55;
        OpenCase[] cases = {
            new OpenCase("missing", null, "ana-pw", FileNotFoundException.class),
            new OpenCase("wrong password", good, "nope", UnrecoverableKeyException.class),
            new OpenCase("empty", new byte[0], "ana-pw", BadFormatException.class),
            new OpenCase("text", "hello, world".getBytes(), "ana-pw", BadFormatException.class),
            new OpenCase("truncated", Arrays.copyOf(good, good.length / 2), "ana-pw", BadFormatException.class),
            new OpenCase("deep nesting", deepNesting(), "ana-pw", BadFormatException.class),
            new OpenCase("flipped byte", flipped, "ana-pw", Exception.class),
            new OpenCase("good", good, "ana-pw", null),
        };
        for (OpenCase c : cases) {
            Path file = home.file("case.p12");
            Files.deleteIfExists(file);
            if (c.bytes != null) Files.write(file, c.bytes);
            try {
                CertificateStoreService s = CryptoService.getCertificateStoreService(c.password, file.toString(), "PKCS12");
                if (c.expected != null) fail(c.name + ": opened");
                assertEquals(c.name, 1, s.getPrivateKeyCertificateChains().length);
            } catch (Exception e) {
                if (c.expected == null || !c.expected.isInstance(e) || e instanceof RuntimeException) {
                    throw new AssertionError(c.name + ": unexpected " + e, e);
                }
            }
        }
    }

    private static byte[] deepNesting() {
        byte[] b = new byte[20000];
        for (int i = 0; i < b.length; i += 2) {
            b[i] = 0x30;
            b[i + 1] = (byte) 0x80;
        }
        return b;
    }

    @Test
    public void opensOpenSslDefaultPkcs12WithEncryptedCertificates() throws Exception {
        Path file = home.file("default.p12");
        TestPki.run(pki.dir, "openssl", "pkcs12", "-export", "-inkey", "bea.key", "-in", "bea.pem", "-certfile",
                "bea-chain.pem", "-passout", "pass:pw", "-out", file.toString());
        PrivateKeyCertificateChain c = CryptoService.getCertificateStoreService("pw", file.toString(), "PKCS12")
                .getPrivateKeyCertificateChains()[0];
        assertEquals("Bea Test", CertificateUtil.getSubjectOIDValue(c.getMainCertificate(), "2.5.4.3"));
        assertEquals(3, c.getMainCertificateChain().length);
        assertTrue(c.getPrivateKey("pw".toCharArray()) != null);
    }

    @Test
    public void builtInKeyComesFromTheSettings() throws Exception {
        Files.copy(bea, home.file("jre/notary.p12"), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
        Path settings = home.file("jre/engine.properties");
        try {
            Files.writeString(settings, "builtinkey.file=jre/notary.p12\nbuiltinkey.password=bea-pw\n");
            PrivateKeyCertificateChain key = CryptoService.getARKey();
            assertEquals("Bea Test", CertificateUtil.getSubjectOIDValue(key.getMainCertificate(), "2.5.4.3"));
            Files.writeString(settings, "builtinkey.file=jre/notary.p12\n");
            try {
                CryptoService.getARKey();
                fail("the default password opened another key");
            } catch (UnrecoverableKeyException expected) {
                // the default "57905790" does not fit this file
            }
        } finally {
            Files.deleteIfExists(settings);
        }
    }

    @Test
    public void singleFileStoreRefusesRemoval() throws Exception {
        CertificateStoreService s = CryptoService.getCertificateStoreService("ana-pw", ana.toString(), "PKCS12");
        try {
            s.removePrivateKeyCertificateChain(s.getPrivateKeyCertificateChains()[0]);
            fail("removed a file outside the store");
        } catch (java.io.IOException expected) {
            assertTrue(Files.exists(ana));
        }
        assertTrue(s instanceof CertificateStoreServerImpl);
    }
}
