package com.kelvora.crypto;

import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import java.util.Random;
import com.kelvora.crypto.exception.BadFormatException;
import org.bouncycastle.cms.CMSException;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Damaged signed files and PKCS#12 files (flipped bytes, cuts, inserted bytes, from fixed
 * seeds so a failure repeats) end in the engine's checked exceptions, never in a runtime
 * error or a hang: the bridge maps the checked ones to codes, anything else would be an
 * unexplained failure.
 */
public class MalformedInputTest {
    private static TestHome home;
    private static byte[] slc;
    private static byte[] p12;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("malformed-test-home");
        TestPki pki = TestPki.create(home.file("pki"));
        Path p12File = pki.user("bea", "/CN=Bea Test", "pw");
        p12 = Files.readAllBytes(p12File);
        Path doc = home.file("doc.txt");
        Files.writeString(doc, "contenido\n".repeat(50));
        SignatureService service = CryptoService.getSignatureService("Kelvora", "tests");
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(CryptoService.getCertificateStoreService("pw", p12File.toString(), "PKCS12")
                .getPrivateKeyCertificateChains()[0], "pw");
        Path out = home.file("doc.slc");
        try (OutputStream o = new FileOutputStream(out.toFile())) {
            service.saveSignedData(data, o);
        }
        slc = Files.readAllBytes(out);
    }

    static byte[] mutate(byte[] good, Random r) {
        byte[] b = good.clone();
        switch (r.nextInt(3)) {
            case 0:
                for (int i = 0; i < 1 + r.nextInt(4); i++) b[r.nextInt(b.length)] ^= (byte) (1 + r.nextInt(255));
                return b;
            case 1:
                return Arrays.copyOf(b, r.nextInt(b.length));
            default:
                int at = r.nextInt(b.length);
                byte[] longer = new byte[b.length + 1];
                System.arraycopy(b, 0, longer, 0, at);
                longer[at] = (byte) r.nextInt(256);
                System.arraycopy(b, at, longer, at + 1, b.length - at);
                return longer;
        }
    }

    @Test
    public void damagedSignedFilesNeverEscapeAsRuntimeErrors() throws Exception {
        SignatureService service = CryptoService.getSignatureService("Kelvora", "tests");
        Path f = home.file("damaged.slc");
        Random r = new Random(1);
        for (int i = 0; i < 300; i++) {
            Files.write(f, mutate(slc, r));
            try {
                SignedData d = service.readSignedData(f.toString());
                // Read fine: then every question about it has an answer.
                for (var s : d.getSignatures()) s.verify();
            } catch (CMSException | IOException expected) {
                // codes 7 and 4
            } catch (RuntimeException | Error e) {
                throw new AssertionError("mutation " + i + ": " + e, e);
            }
        }
    }

    @Test
    public void damagedPkcs12FilesNeverEscapeAsRuntimeErrors() throws Exception {
        Path f = home.file("damaged.p12");
        Random r = new Random(2);
        int opened = 0;
        for (int i = 0; i < 60; i++) {
            byte[] damaged = mutate(p12, r);
            Files.write(f, damaged);
            Files.createDirectories(home.store());
            Files.write(home.store().resolve("chain-000001.p12"), damaged);
            // A password beyond ASCII takes the other reader.
            for (String pw : new String[] {"pw", "p\u00f1", null}) {
                try {
                    if (pw == null) {
                        // Listing skips what it cannot read.
                        CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains();
                    } else {
                        CryptoService.getCertificateStoreService(pw, f.toString(), "PKCS12");
                        opened++;
                    }
                } catch (BadFormatException | UnrecoverableKeyException | IOException expected) {
                    // codes 7, 1 and 4
                } catch (RuntimeException | Error e) {
                    throw new AssertionError("mutation " + i + ": " + e, e);
                }
            }
        }
        assertTrue("some mutations should break the file", opened < 120);
    }
}
