package com.kelvora.crypto;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import org.bouncycastle.cms.CMSException;
import org.junit.Before;
import org.junit.BeforeClass;
import org.junit.Test;

public class SignatureTest {
    private static TestPki pki;
    private static TestHome home;
    private static PrivateKeyCertificateChain ana;
    private static PrivateKeyCertificateChain bea;
    private static Path doc;
    private static final byte[] TEXT = "Contrato de prueba\n\u00e1\u00e9\u00ed\n".getBytes(StandardCharsets.UTF_8);

    private SignatureService service;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("signature-test-home");
        pki = TestPki.create(home.file("pki"));
        ana = open(pki.user("ana", "/CN=Ana Test", "ana-pw"), "ana-pw");
        bea = open(pki.user("bea", "/CN=Bea Test", "bea-pw"), "bea-pw");
        doc = home.file("contrato.txt");
        Files.write(doc, TEXT);
    }

    static PrivateKeyCertificateChain open(Path p12, String pw) throws Exception {
        return CryptoService.getCertificateStoreService(pw, p12.toString(), "PKCS12").getPrivateKeyCertificateChains()[0];
    }

    @Before
    public void trustTheRoot() throws Exception {
        home.trustOnly(pki.rootPem);
        service = CryptoService.getSignatureService("Kelvora", "tests 1.0");
    }

    private Path signAttached(String name, PrivateKeyCertificateChain signer, String pw) throws Exception {
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(signer, pw);
        Path out = home.file(name);
        try (OutputStream o = new FileOutputStream(out.toFile())) {
            service.saveSignedData(data, o);
        }
        return out;
    }

    @Test
    public void attachedRoundTrip() throws Exception {
        Path slc = signAttached("contrato.txt.slc", ana, "ana-pw");
        SignedData read = service.readSignedData(slc.toString());
        assertEquals(SignedData.FORMAT_ATTACHED, read.getEnvelopeFormatName());
        assertEquals("contrato.txt", read.getContentFileName());
        SignatureCertificateChain[] sigs = read.getSignatures();
        assertEquals(1, sigs.length);
        assertTrue(sigs[0].verify());
        assertEquals("Ana Test", CertificateUtil.getSubjectOIDValue(sigs[0].getMainCertificate(), "2.5.4.3"));
        assertEquals(3, sigs[0].getMainCertificateChain().length);
        ByteArrayOutputStream content = new ByteArrayOutputStream();
        service.saveSignedContent(read, content);
        assertArrayEquals(TEXT, content.toByteArray());
    }

    @Test
    public void contentNameTravelsWithTheSignatureNotTheFileName() throws Exception {
        Path slc = signAttached("renamed.slc", ana, "ana-pw");
        assertEquals("contrato.txt", service.readSignedData(slc.toString()).getContentFileName());
    }

    @Test
    public void withoutTheRootInTheTrustStoreNothingVerifies() throws Exception {
        Path slc = signAttached("untrusted.slc", ana, "ana-pw");
        TestHome.delete(home.trust());
        assertFalse(service.readSignedData(slc.toString()).getSignatures()[0].verify());
        Files.createDirectories(home.trust());
        // An issuing CA alone is not an anchor the chain ends in... but it is one: the chain builds to it.
        Files.copy(pki.caPem, home.trust().resolve("ca.pem"));
        assertTrue(service.readSignedData(slc.toString()).getSignatures()[0].verify());
    }

    @Test
    public void detachedSignatureVerifiesWithItsContentOnly() throws Exception {
        SignedData data = service.initSignedData(doc.toString());
        data.addSignature(ana, "ana-pw");
        Path p7s = home.file("contrato.p7s");
        try (OutputStream o = new FileOutputStream(p7s.toFile())) {
            service.saveSignatures(data, o);
        }
        assertTrue(Files.size(p7s) < 8000);
        // By streams, as the bridge passes them: content, its name, signature.
        SignedData byStreams = service.readSignedData(new FileInputStream(doc.toFile()), "contrato.txt",
                new FileInputStream(p7s.toFile()));
        assertEquals(SignedData.FORMAT_DETACHED, byStreams.getEnvelopeFormatName());
        assertTrue(byStreams.getSignatures()[0].verify());
        // By path: the content lies beside it under the signed name.
        assertTrue(service.readSignedData(p7s.toString()).getSignatures()[0].verify());
        // Other content: the digest no longer matches.
        SignedData other = service.readSignedData(new ByteArrayInputStream("otro".getBytes()), "contrato.txt",
                new FileInputStream(p7s.toFile()));
        assertFalse(other.getSignatures()[0].verify());
    }

    @Test
    public void addingASignatureKeepsTheFirstAndCanOverwriteTheSourceFile() throws Exception {
        Path slc = signAttached("two.slc", ana, "ana-pw");
        byte[] firstSigner = service.readSignedData(slc.toString()).getSignatures()[0].getMainCertificate().getEncoded();
        SignedData read = service.readSignedData(slc.toString());
        read.addSignature(bea, "bea-pw");
        // The bridge truncates the output before the engine writes: the same path as the input.
        try (OutputStream o = new FileOutputStream(slc.toFile())) {
            service.saveSignedData(read, o);
        }
        SignatureCertificateChain[] sigs = service.readSignedData(slc.toString()).getSignatures();
        assertEquals(2, sigs.length);
        assertArrayEquals(firstSigner, sigs[0].getMainCertificate().getEncoded());
        assertTrue(sigs[0].verify());
        assertTrue(sigs[1].verify());
        ByteArrayOutputStream content = new ByteArrayOutputStream();
        service.saveSignedContent(service.readSignedData(slc.toString()), content);
        assertArrayEquals(TEXT, content.toByteArray());
    }

    @Test
    public void tamperedContentDoesNotVerify() throws Exception {
        Path slc = signAttached("tamper.slc", ana, "ana-pw");
        byte[] bytes = Files.readAllBytes(slc);
        int at = indexOf(bytes, "prueba".getBytes(StandardCharsets.UTF_8));
        bytes[at] = 'P';
        Files.write(slc, bytes);
        assertFalse(service.readSignedData(slc.toString()).getSignatures()[0].verify());
    }

    @Test
    public void wrongPasswordIsUnrecoverableKey() throws Exception {
        SignedData data = service.initSignedData(doc.toString());
        try {
            data.addSignature(ana, "nope");
            fail("signed with a wrong password");
        } catch (UnrecoverableKeyException expected) {
            assertEquals(0, data.getSignatures().length);
        }
    }

    @Test
    public void documentChangedBeforeSavingIsRefused() throws Exception {
        Path mutable = home.file("mutable.txt");
        Files.write(mutable, TEXT);
        SignedData data = service.initSignedData(mutable.toString());
        data.addSignature(ana, "ana-pw");
        Files.write(mutable, "otra cosa, mas larga que antes".getBytes());
        try {
            service.saveSignedData(data, new ByteArrayOutputStream());
            fail("saved a document that changed after signing");
        } catch (IOException expected) {
            // the signature no longer matches what would be written
        }
    }

    @Test
    public void memoryDocumentsSignAsFilesDo() throws Exception {
        SignedData data = service.initSignedData(new ByteArrayInputStream(TEXT), "memoria.txt");
        data.addSignature(bea, "bea-pw");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        service.saveSignedData(data, out);
        Path slc = home.file("memoria.slc");
        Files.write(slc, out.toByteArray());
        SignedData read = service.readSignedData(slc.toString());
        assertEquals("memoria.txt", read.getContentFileName());
        assertTrue(read.getSignatures()[0].verify());
    }

    private static final class BadCase {
        final String name;
        final byte[] bytes;

        BadCase(String name, byte[] bytes) {
            this.name = name;
            this.bytes = bytes;
        }
    }

    @Test
    public void inputThatIsNotCmsIsCmsException() throws Exception {
        byte[] good = Files.readAllBytes(signAttached("good.slc", ana, "ana-pw"));
        byte[] hugeLength = good.clone();
        hugeLength[1] = (byte) 0x88;
        BadCase[] cases = {
            new BadCase("empty", new byte[0]),
            new BadCase("text", "just some words\n".getBytes()),
            new BadCase("certificate", Files.readAllBytes(pki.caPem)),
            new BadCase("pkcs12", Files.readAllBytes(pki.dir.resolve("ana.p12"))),
            new BadCase("truncated header", Arrays.copyOf(good, 20)),
            new BadCase("truncated content", Arrays.copyOf(good, good.length / 2)),
            new BadCase("truncated signers", Arrays.copyOf(good, good.length - 10)),
            new BadCase("absurd length", Arrays.copyOf(hugeLength, 64)),
        };
        for (BadCase c : cases) {
            Path f = home.file("bad.slc");
            Files.write(f, c.bytes);
            try {
                service.readSignedData(f.toString());
                fail(c.name + ": read as a signed document");
            } catch (CMSException expected) {
                // bridge code 7
            } catch (Exception e) {
                throw new AssertionError(c.name + ": " + e, e);
            }
        }
    }

    @Test
    public void missingFilesAreFileNotFound() throws Exception {
        String missing = home.file("no-such.slc").toString();
        try {
            service.readSignedData(missing);
            fail("read a missing file");
        } catch (FileNotFoundException expected) {
            // bridge code 3
        }
        try {
            service.initSignedData(missing);
            fail("init on a missing file");
        } catch (FileNotFoundException expected) {
            // bridge code 3
        }
    }

    static int indexOf(byte[] hay, byte[] needle) {
        outer:
        for (int i = 0; i + needle.length <= hay.length; i++) {
            for (int j = 0; j < needle.length; j++) {
                if (hay[i + j] != needle[j]) continue outer;
            }
            return i;
        }
        throw new AssertionError("not found");
    }
}
