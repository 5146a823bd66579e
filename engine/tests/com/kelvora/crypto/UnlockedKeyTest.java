package com.kelvora.crypto;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.Pkcs12Content;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.FileTime;
import java.security.UnrecoverableKeyException;
import org.junit.Before;
import org.junit.BeforeClass;
import org.junit.Test;

/** An unlocked key is reused only for the same file and the same password. */
public class UnlockedKeyTest {
    private static TestPki pki;
    private static TestHome home;
    private static Path ana;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("unlocked-key-test-home");
        pki = TestPki.create(home.file("pki"));
        ana = pki.user("ana", "/CN=Ana Test", "ana-pw");
    }

    @Before
    public void freshStore() throws Exception {
        if (Files.exists(home.store())) TestHome.delete(home.store());
        new StoreFolder(home.store()).add(Files.readAllBytes(ana));
    }

    private static PrivateKeyCertificateChain stored() throws Exception {
        return CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains()[0];
    }

    private static void refused(String what, PrivateKeyCertificateChain chain, String password) throws Exception {
        try {
            chain.getPrivateKey(password.toCharArray());
            fail(what + ": opened with " + password);
        } catch (UnrecoverableKeyException expected) {
            // the cache did not answer for a password it was not given
        }
    }

    @Test
    public void onlyTheRightPasswordOpensAnOpenedKey() throws Exception {
        PrivateKeyCertificateChain chain = stored();
        assertNotNull(chain.getPrivateKey("ana-pw".toCharArray()));
        String[] wrong = {"", "ana-p", "ana-pw ", "ana-pwx", "ANA-PW", "ana-pw\u0000", "\u0000ana-pw", "nope"};
        for (String w : wrong) {
            refused("same chain", chain, w);
            refused("another chain of the file", stored(), w);
        }
        // The right password still opens it, from the same opening.
        assertSame(chain.getPrivateKey("ana-pw".toCharArray()), stored().getPrivateKey("ana-pw".toCharArray()));
    }

    @Test
    public void wrongPasswordAfterARightOneStillFailsToOpenTheFile() throws Exception {
        CryptoService.getCertificateStoreService("ana-pw", ana.toString(), "PKCS12");
        try {
            CryptoService.getCertificateStoreService("bea-pw", ana.toString(), "PKCS12");
            fail("a wrong password opened the file");
        } catch (UnrecoverableKeyException expected) {
            // as before: code 1 over the bridge
        }
        PrivateKeyCertificateChain single =
                CryptoService.getCertificateStoreService("ana-pw", ana.toString(), "PKCS12").getPrivateKeyCertificateChains()[0];
        refused("single file", single, "bea-pw");
    }

    @Test
    public void changedPasswordEndsTheOldOneForEveryHolder() throws Exception {
        PrivateKeyCertificateChain first = stored();
        PrivateKeyCertificateChain second = stored();
        assertNotNull(first.getPrivateKey("ana-pw".toCharArray()));
        assertNotNull(second.getPrivateKey("ana-pw".toCharArray()));
        CryptoService.getLocalCertificateStoreService().changePassword(first, "ana-pw", "new-pw");
        refused("changed through it", first, "ana-pw");
        refused("opened before the change", second, "ana-pw");
        refused("listed after the change", stored(), "ana-pw");
        assertNotNull(second.getPrivateKey("new-pw".toCharArray()));
        try {
            CryptoService.getLocalCertificateStoreService().changePassword(second, "ana-pw", "other");
            fail("the old password changed it again");
        } catch (UnrecoverableKeyException expected) {
            // fine
        }
    }

    @Test
    public void fileRewrittenBehindOurBackAppliesAtOnce() throws Exception {
        PrivateKeyCertificateChain chain = stored();
        assertNotNull(chain.getPrivateKey("ana-pw".toCharArray()));
        Path file = new StoreFolder(home.store()).files().get(0);
        // Another process re-encrypts the same key under another password (a control
        // character takes the reader that accepts it).
        Pkcs12Content c = Pkcs12Codec.read(Files.readAllBytes(file), "ana-pw".toCharArray());
        StoreFolder.replace(file, Pkcs12Codec.write(c.key, c.chain, "other\tpw".toCharArray(), null));
        refused("rewritten", chain, "ana-pw");
        assertNotNull(chain.getPrivateKey("other\tpw".toCharArray()));
    }

    @Test
    public void fileRewrittenInPlaceWithItsOldTimeAppliesAtOnce() throws Exception {
        Path file = new StoreFolder(home.store()).files().get(0);
        Pkcs12Content c = Pkcs12Codec.read(Files.readAllBytes(file), "ana-pw".toCharArray());
        Files.write(file, Pkcs12Codec.write(c.key, c.chain, "ana-pw".toCharArray(), null));
        FileTime old = FileTime.fromMillis(System.currentTimeMillis() - 3_600_000L);
        Files.setLastModifiedTime(file, old);
        Thread.sleep(3_500); // the file's last change lies well behind: its stamp alone counts now
        PrivateKeyCertificateChain chain = stored();
        assertNotNull(chain.getPrivateKey("ana-pw".toCharArray()));
        assertNotNull(chain.getPrivateKey("ana-pw".toCharArray()));
        // Same size, same inode, modification time put back: only the status change shows.
        byte[] rewritten = Pkcs12Codec.write(c.key, c.chain, "bea-pw".toCharArray(), null);
        assertEquals("a rewrite of the same size", Files.size(file), rewritten.length);
        Files.write(file, rewritten);
        Files.setLastModifiedTime(file, old);
        refused("rewritten in place", chain, "ana-pw");
        assertNotNull(chain.getPrivateKey("bea-pw".toCharArray()));
    }

    @Test
    public void removedChainNoLongerSigns() throws Exception {
        PrivateKeyCertificateChain chain = stored();
        assertNotNull(chain.getPrivateKey("ana-pw".toCharArray()));
        CryptoService.getLocalCertificateStoreService().removePrivateKeyCertificateChain(chain);
        try {
            chain.getPrivateKey("ana-pw".toCharArray());
            fail("a removed key still opened");
        } catch (UnrecoverableKeyException e) {
            throw new AssertionError("a missing file is not a wrong password", e);
        } catch (IOException expected) {
            // the file is gone
        }
    }

    @Test
    public void trustAnchorRewrittenInPlaceApplies() throws Exception {
        home.trustOnly(pki.rootPem);
        SignatureService service = CryptoService.getSignatureService("Kelvora", "tests 1.0");
        Path doc = home.file("doc.txt");
        Files.writeString(doc, "text\n");
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(stored(), "ana-pw");
        Path slc = home.file("doc.txt.slc");
        try (OutputStream o = new FileOutputStream(slc.toFile())) {
            service.saveSignedData(data, o);
        }
        Path anchor = home.trust().resolve("root.pem");
        assertTrue(service.readSignedData(slc.toString()).getSignatures()[0].verify());
        // Same name, new content: the folder itself does not change.
        Files.writeString(anchor, "not a certificate\n");
        assertFalse(service.readSignedData(slc.toString()).getSignatures()[0].verify());
        Files.copy(pki.rootPem, anchor, StandardCopyOption.REPLACE_EXISTING);
        assertTrue(service.readSignedData(slc.toString()).getSignatures()[0].verify());
    }
}
