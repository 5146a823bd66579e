package com.kelvora.crypto;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.signature.pdf.SignaturePDF;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.apache.pdfbox.cos.COSArray;
import org.apache.pdfbox.cos.COSDictionary;
import org.apache.pdfbox.cos.COSName;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.PDPage;
import org.apache.pdfbox.pdmodel.PDPageContentStream;
import org.apache.pdfbox.pdmodel.encryption.AccessPermission;
import org.apache.pdfbox.pdmodel.encryption.StandardProtectionPolicy;
import org.apache.pdfbox.pdmodel.font.PDType1Font;
import org.apache.pdfbox.pdmodel.interactive.digitalsignature.PDSignature;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSAttributes;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * PDF signatures checked by poppler's pdfsig and OpenSSL as well as here; refused documents
 * and keys leave no output behind.
 */
public class PdfSignatureTest {
    private static TestPki pki;
    private static TestHome home;
    private static PrivateKeyCertificateChain ana; // RSA
    private static PrivateKeyCertificateChain bea; // EC P-256

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("pdf-signature-test-home");
        pki = TestPki.create(home.file("pki"));
        ana = SignatureTest.open(pki.user("ana", "/CN=Ana Test", "ana-pw"), "ana-pw");
        bea = SignatureTest.open(pki.user("bea", "/CN=Bea Test", "bea-pw"), "bea-pw");
        home.trustOnly(pki.rootPem);
    }

    /** A fresh folder for one case. */
    private static Path folder(String name) throws Exception {
        Path dir = home.file("pdf-" + name);
        if (Files.exists(dir)) TestHome.delete(dir);
        return Files.createDirectories(dir);
    }

    /** A document of a few pages of text, as PDFBox writes it. */
    private static Path makePdf(Path file, int pages) throws Exception {
        try (PDDocument doc = new PDDocument()) {
            for (int i = 1; i <= pages; i++) {
                PDPage page = new PDPage();
                doc.addPage(page);
                try (PDPageContentStream text = new PDPageContentStream(doc, page)) {
                    text.beginText();
                    text.setFont(PDType1Font.HELVETICA, 12);
                    text.newLineAtOffset(72, 700);
                    text.showText("Contrato de prueba, pagina " + i);
                    text.endText();
                }
            }
            doc.save(file.toFile());
        }
        return file;
    }

    private static void sign(Path in, Path out, PrivateKeyCertificateChain chain, String pw) throws Exception {
        new SignaturePDF().SignedPDF(in.toString(), out.toString(), chain, pw);
    }

    private static String pdfsig(Path pdf) throws Exception {
        return TestPki.run(pdf.getParent(), "pdfsig", pdf.toString());
    }

    /** pdfsig's verdict: as many signatures as expected, each valid and, for the last, covering the file. */
    private static void assertPdfsigValid(Path pdf, int signatures) throws Exception {
        String report = pdfsig(pdf);
        assertTrue(report, report.contains("Signature #" + signatures + ":"));
        assertFalse(report, report.contains("Signature #" + (signatures + 1) + ":"));
        assertEquals(report, signatures, count(report, "Signature Validation: Signature is Valid."));
        assertEquals(report, 1, count(report, "- Total document signed"));
        assertEquals(report, signatures, count(report, "Signature Type: ETSI.CAdES.detached"));
    }

    private static int count(String text, String what) {
        int n = 0;
        for (int i = text.indexOf(what); i >= 0; i = text.indexOf(what, i + 1)) n++;
        return n;
    }

    /** The last signature's CMS, checked by Bouncy Castle and by openssl cms -verify over its byte ranges. */
    private static CMSSignedData checkCms(Path pdf, PrivateKeyCertificateChain signer) throws Exception {
        byte[] file = Files.readAllBytes(pdf);
        byte[] contents;
        byte[] signed;
        try (PDDocument doc = PDDocument.load(pdf.toFile())) {
            PDSignature sig = doc.getLastSignatureDictionary();
            assertEquals("ETSI.CAdES.detached", sig.getSubFilter());
            assertNotNull("signing time in /M", sig.getSignDate());
            int[] range = sig.getByteRange();
            assertEquals(0, range[0]);
            assertEquals("byte range reaches the end of the file", file.length, range[2] + range[3]);
            contents = sig.getContents(file);
            signed = sig.getSignedContent(file);
        }
        CMSSignedData cms = new CMSSignedData(new CMSProcessableByteArray(signed), contents);
        SignerInformation info = cms.getSignerInfos().getSigners().iterator().next();
        @SuppressWarnings("unchecked")
        X509CertificateHolder cert = (X509CertificateHolder) cms.getCertificates().getMatches(info.getSID()).iterator().next();
        assertArrayEquals(signer.getMainCertificate().getEncoded(), cert.getEncoded());
        assertTrue(info.verify(new JcaSimpleSignerInfoVerifierBuilder().build(cert)));
        AttributeTable attrs = info.getSignedAttributes();
        assertNotNull("signing-certificate-v2", attrs.get(PKCSObjectIdentifiers.id_aa_signingCertificateV2));
        assertNull("no signing-time attribute in a PAdES signature", attrs.get(CMSAttributes.signingTime));
        assertEquals(CMSObjectIdentifiers.data, info.getContentType());
        assertEquals("2.16.840.1.101.3.4.2.1", info.getDigestAlgOID());

        Path der = pdf.resolveSibling(pdf.getFileName() + ".p7s");
        Path content = pdf.resolveSibling(pdf.getFileName() + ".ranges");
        Files.write(der, trimmed(contents));
        Files.write(content, signed);
        TestPki.run(pki.dir, "openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", der.toString(),
                "-content", content.toString(), "-CAfile", pki.rootPem.toString(), "-out", "/dev/null");
        Files.delete(der);
        Files.delete(content);
        return cms;
    }

    /** /Contents is padded with zeros after the DER; OpenSSL wants the DER alone. */
    private static byte[] trimmed(byte[] contents) throws Exception {
        return new org.bouncycastle.asn1.ASN1InputStream(contents).readObject().getEncoded("DER");
    }

    private static List<String> names(Path dir) throws Exception {
        try (Stream<Path> s = Files.list(dir)) {
            return s.map(p -> p.getFileName().toString()).sorted().collect(Collectors.toList());
        }
    }

    @Test
    public void signedPdfPassesPdfsigAndOpenSslForBothKeyTypes() throws Exception {
        Path dir = folder("keys");
        Path original = makePdf(dir.resolve("contrato.pdf"), 3);
        byte[] before = Files.readAllBytes(original);
        Object[][] signers = {{"rsa", ana, "ana-pw"}, {"ec", bea, "bea-pw"}};
        for (Object[] s : signers) {
            Path out = dir.resolve("contratoSigned-" + s[0] + ".pdf");
            PrintStream stdout = System.out;
            ByteArrayOutputStream printed = new ByteArrayOutputStream();
            System.setOut(new PrintStream(printed, true));
            try {
                sign(original, out, (PrivateKeyCertificateChain) s[1], (String) s[2]);
            } finally {
                System.setOut(stdout);
            }
            assertEquals(s[0] + ": nothing on standard output", "", printed.toString());
            assertPdfsigValid(out, 1);
            checkCms(out, (PrivateKeyCertificateChain) s[1]);
            byte[] after = Files.readAllBytes(out);
            assertArrayEquals(s[0] + ": an incremental update keeps the original bytes",
                    before, Arrays.copyOf(after, before.length));
        }
        assertArrayEquals("input untouched", before, Files.readAllBytes(original));

        // The checks above notice a change of one signed byte.
        Path tampered = dir.resolve("tampered.pdf");
        byte[] bytes = Files.readAllBytes(dir.resolve("contratoSigned-rsa.pdf"));
        bytes[10] ^= 1; // in the binary comment under the header
        Files.write(tampered, bytes);
        try {
            assertPdfsigValid(tampered, 1);
            fail("pdfsig accepted a changed document");
        } catch (AssertionError expected) {
            assertTrue(expected.getMessage(), expected.getMessage().contains("Signature #1"));
        }
        Files.delete(tampered);
        assertEquals(Arrays.asList("contrato.pdf", "contratoSigned-ec.pdf", "contratoSigned-rsa.pdf"), names(dir));
    }

    @Test
    public void signingInPlaceAndAgainKeepsEverySignatureValid() throws Exception {
        Path dir = folder("in-place");
        Path doc = makePdf(dir.resolve("acta.pdf"), 1);
        sign(doc, doc, ana, "ana-pw");
        assertPdfsigValid(doc, 1);
        sign(doc, doc, bea, "bea-pw");
        assertPdfsigValid(doc, 2);
        checkCms(doc, bea);
        assertEquals(Arrays.asList("acta.pdf"), names(dir));
    }

    /** A hand-written PDF of one empty page, with a correct cross-reference table. */
    private static byte[] tinyPdf() {
        String[] objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
        StringBuilder pdf = new StringBuilder("%PDF-1.4\n");
        StringBuilder xref = new StringBuilder("xref\n0 " + (objects.length + 1) + "\n0000000000 65535 f \n");
        for (int i = 0; i < objects.length; i++) {
            xref.append(String.format("%010d 00000 n \n", pdf.length()));
            pdf.append(i + 1).append(" 0 obj\n").append(objects[i]).append("\nendobj\n");
        }
        int start = pdf.length();
        pdf.append(xref).append("trailer\n<< /Size ").append(objects.length + 1).append(" /Root 1 0 R >>\n")
                .append("startxref\n").append(start).append("\n%%EOF\n");
        return pdf.toString().getBytes(java.nio.charset.StandardCharsets.US_ASCII);
    }

    @Test
    public void handWrittenPdfIsSigned() throws Exception {
        Path dir = folder("tiny");
        Path doc = dir.resolve("tiny.pdf");
        Files.write(doc, tinyPdf());
        sign(doc, dir.resolve("tinySigned.pdf"), bea, "bea-pw");
        assertPdfsigValid(dir.resolve("tinySigned.pdf"), 1);
    }

    /** A certified document whose author allowed no change (DocMDP P=1). */
    private static Path certifiedAgainstChanges(Path file) throws Exception {
        makePdf(file, 1);
        try (PDDocument doc = PDDocument.load(file.toFile())) {
            COSDictionary params = new COSDictionary();
            params.setInt(COSName.P, 1);
            params.setName(COSName.V, "1.2");
            COSDictionary reference = new COSDictionary();
            reference.setName("TransformMethod", "DocMDP");
            reference.setItem("TransformParams", params);
            COSArray references = new COSArray();
            references.add(reference);
            COSDictionary certification = new COSDictionary();
            certification.setItem(COSName.TYPE, COSName.SIG);
            certification.setItem("Reference", references);
            COSDictionary perms = new COSDictionary();
            perms.setItem("DocMDP", certification);
            doc.getDocumentCatalog().getCOSObject().setItem(COSName.PERMS, perms);
            doc.save(file.toFile());
        }
        return file;
    }

    private static Path encrypted(Path file, String userPassword) throws Exception {
        makePdf(file, 1);
        try (PDDocument doc = PDDocument.load(file.toFile())) {
            doc.protect(new StandardProtectionPolicy("owner-secret", userPassword, new AccessPermission()));
            doc.save(file.toFile());
        }
        return file;
    }

    private interface Fixture {
        Path make(Path dir) throws Exception;
    }

    @Test
    public void refusedSigningLeavesNoOutputAndTheInputUntouched() throws Exception {
        class Case {
            final String name;
            final Fixture input;
            final String output;
            final PrivateKeyCertificateChain chain;
            final String password;
            final Class<? extends Exception> thrown;

            Case(String name, Fixture input, String output, PrivateKeyCertificateChain chain, String password,
                    Class<? extends Exception> thrown) {
                this.name = name;
                this.input = input;
                this.output = output;
                this.chain = chain;
                this.password = password;
                this.thrown = thrown;
            }
        }
        Fixture plain = d -> makePdf(d.resolve("in.pdf"), 2);
        Case[] cases = {
            new Case("not a PDF", d -> Files.writeString(d.resolve("in.pdf"), "esto no es un PDF\n"), "out.pdf", ana,
                    "ana-pw", BadFormatException.class),
            new Case("empty file", d -> Files.write(d.resolve("in.pdf"), new byte[0]), "out.pdf", ana, "ana-pw",
                    BadFormatException.class),
            new Case("truncated", d -> {
                Path p = makePdf(d.resolve("in.pdf"), 3);
                byte[] b = Files.readAllBytes(p);
                return Files.write(p, Arrays.copyOf(b, b.length / 2));
            }, "out.pdf", ana, "ana-pw", BadFormatException.class),
            new Case("encrypted, no user password", d -> encrypted(d.resolve("in.pdf"), ""), "out.pdf", ana, "ana-pw",
                    BadFormatException.class),
            new Case("encrypted with a user password", d -> encrypted(d.resolve("in.pdf"), "abrir"), "out.pdf", ana,
                    "ana-pw", BadFormatException.class),
            new Case("certified against changes", d -> certifiedAgainstChanges(d.resolve("in.pdf")), "out.pdf", bea,
                    "bea-pw", BadFormatException.class),
            new Case("wrong password", plain, "out.pdf", ana, "wrong", UnrecoverableKeyException.class),
            new Case("wrong password in place", plain, "in.pdf", bea, "wrong", UnrecoverableKeyException.class),
            new Case("missing input", d -> d.resolve("in.pdf"), "out.pdf", ana, "ana-pw", FileNotFoundException.class),
            new Case("missing output folder", plain, "no-such-folder/out.pdf", ana, "ana-pw", FileNotFoundException.class),
            new Case("damaged in place", d -> Files.writeString(d.resolve("in.pdf"), "%PDF-1.4\nbasura\n"), "in.pdf",
                    bea, "bea-pw", BadFormatException.class),
        };
        for (Case c : cases) {
            Path dir = folder("refused");
            Path in = c.input.make(dir);
            byte[] before = Files.exists(in) ? Files.readAllBytes(in) : null;
            List<String> listing = names(dir);
            try {
                sign(in, dir.resolve(c.output), c.chain, c.password);
                fail(c.name + ": signed");
            } catch (Exception e) {
                assertTrue(c.name + ": " + e, c.thrown.isInstance(e));
            }
            assertEquals(c.name + ": no file left behind", listing, names(dir));
            if (before != null) assertArrayEquals(c.name + ": input untouched", before, Files.readAllBytes(in));
        }
    }

    @Test
    public void configuredResponderThatFailsStopsTheSigning() throws Exception {
        Path dir = folder("stamp-down");
        Path doc = makePdf(dir.resolve("doc.pdf"), 1);
        String dead;
        try (java.net.ServerSocket s = new java.net.ServerSocket(0, 1, java.net.InetAddress.getLoopbackAddress())) {
            dead = "http://127.0.0.1:" + s.getLocalPort() + "/tsa";
        }
        Path settings = home.home.resolve("jre/engine.properties");
        Files.writeString(settings, "timestamp.Sellos_PDF=" + dead + "\n" + SignaturePDF.TIMESTAMP_SERVICE
                + "=Sellos PDF\nnetwork.timeout.ms=2000\n");
        try {
            sign(doc, dir.resolve("docSigned.pdf"), ana, "ana-pw");
            fail("signed without the configured time stamp");
        } catch (CommunicationException e) {
            assertTrue(e.getMessage(), e.getMessage().contains(dead));
        } finally {
            Files.delete(settings);
        }
        assertEquals(Arrays.asList("doc.pdf"), names(dir));
    }
}
