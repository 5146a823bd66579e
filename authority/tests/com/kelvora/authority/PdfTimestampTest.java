package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.signature.pdf.SignaturePDF;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.Date;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.bouncycastle.asn1.ASN1InputStream;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.tsp.TimeStampToken;
import org.bouncycastle.util.encoders.Hex;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/** PDF signatures at level B-T: the authority's time-stamp service stamps the signature value. */
public class PdfTimestampTest {
    private static ServiceFixture f;
    private static PrivateKeyCertificateChain signer;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("pdf-timestamp-test");
        signer = f.install("Firmante PDF", "clave");
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    /** One empty page, with a cross-reference table whose offsets are right. */
    private static byte[] tinyPdf() {
        String[] objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
        StringBuilder pdf = new StringBuilder("%PDF-1.4\n");
        StringBuilder xref = new StringBuilder("xref\n0 4\n0000000000 65535 f \n");
        for (int i = 0; i < objects.length; i++) {
            xref.append(String.format("%010d 00000 n \n", pdf.length()));
            pdf.append(i + 1).append(" 0 obj\n").append(objects[i]).append("\nendobj\n");
        }
        int start = pdf.length();
        pdf.append(xref).append("trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n").append(start).append("\n%%EOF\n");
        return pdf.toString().getBytes(StandardCharsets.US_ASCII);
    }

    /** pdfsig's report; it exits 0 on a digest mismatch too, so the words are the verdict. */
    private static String pdfsig(Path pdf) throws Exception {
        Process p = new ProcessBuilder("pdfsig", pdf.toString()).redirectErrorStream(true)
                .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null"))).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(out, 0, p.waitFor());
        return out;
    }

    private static final Pattern LAST_SIGNATURE = Pattern.compile(
            "(?s).*/ByteRange\\s*\\[\\s*0\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]");

    /** The bytes the last signature covers and its CMS, found by its byte range. */
    private static byte[][] lastSignature(byte[] file) throws Exception {
        Matcher m = LAST_SIGNATURE.matcher(new String(file, StandardCharsets.ISO_8859_1));
        assertTrue("no /ByteRange", m.lookingAt());
        int gapStart = Integer.parseInt(m.group(1));
        int gapEnd = Integer.parseInt(m.group(2));
        int tail = Integer.parseInt(m.group(3));
        assertEquals("the signature covers the whole file", file.length, gapEnd + tail);
        ByteArrayOutputStream signed = new ByteArrayOutputStream();
        signed.write(file, 0, gapStart);
        signed.write(file, gapEnd, tail);
        String hex = new String(file, gapStart + 1, gapEnd - gapStart - 2, StandardCharsets.US_ASCII);
        byte[] padded = Hex.decode(hex);
        byte[] cms = new ASN1InputStream(padded).readObject().getEncoded("DER");
        return new byte[][] {signed.toByteArray(), cms};
    }

    @Test
    public void configuredServiceStampsTheSignature() throws Exception {
        f.settings(SignaturePDF.TIMESTAMP_SERVICE + "=Timestamp Service");
        try {
            Path in = f.work.resolve("acta.pdf");
            Path out = f.work.resolve("actaSigned.pdf");
            Files.write(in, tinyPdf());
            Date before = new Date(System.currentTimeMillis() - 2000);
            new SignaturePDF().SignedPDF(in.toString(), out.toString(), signer, "clave");

            String report = pdfsig(out);
            assertTrue(report, report.contains("Signature Validation: Signature is Valid."));
            assertTrue(report, report.contains("- Total document signed"));

            byte[][] parts = lastSignature(Files.readAllBytes(out));
            CMSSignedData cms = new CMSSignedData(new CMSProcessableByteArray(parts[0]), parts[1]);
            SignerInformation si = cms.getSignerInfos().getSigners().iterator().next();
            Attribute stamp = si.getUnsignedAttributes().get(PKCSObjectIdentifiers.id_aa_signatureTimeStampToken);
            assertNotNull("signature-time-stamp attribute", stamp);
            TimeStampToken token = new TimeStampToken(new CMSSignedData(stamp.getAttrValues().getObjectAt(0)
                    .toASN1Primitive().getEncoded()));
            assertArrayEquals(MessageDigest.getInstance("SHA-256").digest(si.getSignature()),
                    token.getTimeStampInfo().getMessageImprintDigest());
            Date stamped = token.getTimeStampInfo().getGenTime();
            assertTrue("stamp time " + stamped, stamped.after(before) && stamped.before(new Date(System.currentTimeMillis() + 2000)));

            // OpenSSL checks the signature over the byte ranges and the token over the signature value.
            Files.write(f.work.resolve("pdf.p7s"), parts[1]);
            Files.write(f.work.resolve("pdf-ranges.bin"), parts[0]);
            Files.write(f.work.resolve("pdf-token.der"), token.getEncoded());
            Files.write(f.work.resolve("pdf-signature-value.bin"), si.getSignature());
            f.openssl("cms", "-verify", "-binary", "-inform", "DER", "-in", "pdf.p7s", "-content", "pdf-ranges.bin",
                    "-CAfile", "root.pem", "-out", "/dev/null");
            String ts = f.openssl("ts", "-verify", "-token_in", "-in", "pdf-token.der", "-data", "pdf-signature-value.bin",
                    "-CAfile", "root.pem", "-untrusted", "issuing.pem");
            assertTrue(ts, ts.contains("Verification: OK"));
        } finally {
            f.settings("");
        }
    }

    @Test
    public void refusedSignerGetsNoFile() throws Exception {
        PrivateKeyCertificateChain stranger = f.install("Desconocido PDF", "otra", "selfSigned", "true");
        f.settings(SignaturePDF.TIMESTAMP_SERVICE + "=Timestamp Service");
        try {
            Path in = f.work.resolve("ajeno.pdf");
            Path out = f.work.resolve("ajenoSigned.pdf");
            Files.write(in, tinyPdf());
            try {
                new SignaturePDF().SignedPDF(in.toString(), out.toString(), stranger, "otra");
                fail("signed although the time-stamp service refused the signer");
            } catch (AuthorizationException expected) {
                // the service admits only its subscribers
            }
            assertTrue("no output file", !Files.exists(out));
        } finally {
            f.settings("");
        }
    }
}
