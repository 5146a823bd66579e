package com.kelvora.crypto;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import org.junit.BeforeClass;
import org.junit.Test;

/** OpenSSL as the independent judge of what we write, and as a producer of what we read. */
public class OpenSslInteropTest {
    private static TestPki pki;
    private static TestHome home;
    private static PrivateKeyCertificateChain ana;
    private static PrivateKeyCertificateChain bea;
    private static Path doc;
    private static byte[] content;
    private static SignatureService service;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("openssl-test-home");
        pki = TestPki.create(home.file("pki"));
        ana = SignatureTest.open(pki.user("ana", "/CN=Ana Test", "ana-pw"), "ana-pw");
        bea = SignatureTest.open(pki.user("bea", "/CN=Bea Test", "bea-pw"), "bea-pw");
        // Binary content with every byte value and CR/LF pairs that a text-mode tool would alter.
        content = new byte[300000];
        new Random(7).nextBytes(content);
        content[10] = '\r';
        content[11] = '\n';
        doc = home.file("datos.bin");
        Files.write(doc, content);
        home.trustOnly(pki.rootPem);
        service = CryptoService.getSignatureService("Kelvora", "tests 1.0");
    }

    private static String opensslVerify(Path cms, Path detachedContent, Path out) throws Exception {
        if (detachedContent == null) {
            return TestPki.run(pki.dir, "openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", cms.toString(),
                    "-CAfile", pki.rootPem.toString(), "-out", out.toString());
        }
        return TestPki.run(pki.dir, "openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", cms.toString(),
                "-content", detachedContent.toString(), "-CAfile", pki.rootPem.toString(), "-out", out.toString());
    }

    @Test
    public void openSslVerifiesOurAttachedFileWithTwoSigners() throws Exception {
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(ana, "ana-pw");
        Path slc = home.file("datos.slc");
        try (OutputStream o = new FileOutputStream(slc.toFile())) {
            service.saveSignedData(data, o);
        }
        Path out = home.file("openssl-out-1.bin");
        opensslVerify(slc, null, out);
        assertArrayEquals(content, Files.readAllBytes(out));

        SignedData again = service.readSignedData(slc.toString());
        again.addSignature(bea, "bea-pw");
        try (OutputStream o = new FileOutputStream(slc.toFile())) {
            service.saveSignedData(again, o);
        }
        String info = TestPki.run(pki.dir, "openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", slc.toString(),
                "-noout");
        assertEquals(info, 2, info.split("signatureAlgorithm:", -1).length - 1);
        Files.delete(out);
        // OpenSSL checks every signer info: both signatures are right.
        opensslVerify(slc, null, out);
        assertArrayEquals(content, Files.readAllBytes(out));
    }

    @Test
    public void openSslVerifiesOurDetachedSignature() throws Exception {
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(bea, "bea-pw");
        Path p7s = home.file("datos.p7s");
        try (OutputStream o = new FileOutputStream(p7s.toFile())) {
            service.saveSignatures(data, o);
        }
        Path out = home.file("openssl-out-2.bin");
        opensslVerify(p7s, doc, out);
        assertArrayEquals(content, Files.readAllBytes(out));
    }

    private static final class MadeByOpenSsl {
        final String name;
        final String[] extra;

        MadeByOpenSsl(String name, String... extra) {
            this.name = name;
            this.extra = extra;
        }
    }

    @Test
    public void weReadAndVerifyWhatOpenSslSigned() throws Exception {
        MadeByOpenSsl[] cases = {
            new MadeByOpenSsl("der"),
            new MadeByOpenSsl("ber-streamed", "-stream"),
            new MadeByOpenSsl("sha512", "-md", "sha512"),
            new MadeByOpenSsl("key-identifier", "-keyid"),
        };
        for (MadeByOpenSsl c : cases) {
            Path slc = home.file("openssl-" + c.name + ".slc");
            String[] base = {"openssl", "cms", "-sign", "-binary", "-nodetach", "-in", doc.toString(), "-signer",
                "ana.pem", "-inkey", "ana.key", "-certfile", "ca.pem", "-outform", "DER", "-out", slc.toString()};
            String[] cmd = new String[base.length + c.extra.length];
            System.arraycopy(base, 0, cmd, 0, base.length);
            System.arraycopy(c.extra, 0, cmd, base.length, c.extra.length);
            TestPki.run(pki.dir, cmd);
            SignedData read = service.readSignedData(slc.toString());
            SignatureCertificateChain[] sigs = read.getSignatures();
            assertEquals(c.name, 1, sigs.length);
            assertTrue(c.name, sigs[0].verify());
            assertEquals(c.name, "openssl-" + c.name, read.getContentFileName());

            // Adding our signature beside OpenSSL's keeps both valid for OpenSSL too.
            read.addSignature(bea, "bea-pw");
            Path both = home.file("both-" + c.name + ".slc");
            try (OutputStream o = new FileOutputStream(both.toFile())) {
                service.saveSignedData(read, o);
            }
            Path out = home.file("openssl-out-" + c.name);
            opensslVerify(both, null, out);
            assertArrayEquals(c.name, content, Files.readAllBytes(out));
        }
    }

    @Test
    public void weVerifyAnOpenSslDetachedSignatureWithItsContent() throws Exception {
        Path p7s = home.file("openssl-detached.p7s");
        TestPki.run(pki.dir, "openssl", "cms", "-sign", "-binary", "-in", doc.toString(), "-signer", "bea.pem",
                "-inkey", "bea.key", "-certfile", "ca.pem", "-outform", "DER", "-out", p7s.toString());
        SignedData read = service.readSignedData(new FileInputStream(doc.toFile()), "datos.bin",
                new FileInputStream(p7s.toFile()));
        assertTrue(read.getSignatures()[0].verify());
    }
}
