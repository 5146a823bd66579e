package com.kelvora.crypto;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.server.SignatureServerImpl;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.net.ServerSocket;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.BeforeClass;
import org.junit.Test;

/** Signature reports, templates and the interpretable HTML signature. */
public class ReportTest {
    private static TestPki pki;
    private static TestHome home;
    private static PrivateKeyCertificateChain odd;
    private static PrivateKeyCertificateChain ana;
    private static SignatureService service;
    private static final String NASTY = "<b>Tom & \"Jerry\"</b>";

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("report-test-home");
        pki = TestPki.create(home.file("pki"));
        odd = SignatureTest.open(pki.user("odd", "/CN=<b>Tom & Jerry<\\/b>", "odd-pw"), "odd-pw");
        ana = SignatureTest.open(pki.user("ana", "/CN=Ana Test", "ana-pw"), "ana-pw");
        home.trustOnly(pki.rootPem);
        // Status questions go nowhere quickly: nothing listens there.
        int dead;
        try (ServerSocket s = new ServerSocket(0)) {
            dead = s.getLocalPort();
        }
        Files.writeString(home.home.resolve("jre/engine.properties"), "ocsp.url=http://127.0.0.1:" + dead + "/ocsp\n");
        service = CryptoService.getSignatureService("Kelvora", "tests");
    }

    private static SignedData signed(String name, byte[] content, PrivateKeyCertificateChain who, String pw) throws Exception {
        SignedData sd = service.initSignedData(new ByteArrayInputStream(content), name);
        sd.addSignature(who, pw);
        return sd;
    }

    private interface Writing {
        void write(OutputStream out) throws Exception;
    }

    private static String html(Writing w) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        w.write(out);
        return out.toString(StandardCharsets.UTF_8);
    }

    private static Path save(String name, Writing w) throws Exception {
        Path p = home.file(name);
        try (OutputStream out = new FileOutputStream(p.toFile())) {
            w.write(out);
        }
        return p;
    }

    @Test
    public void everyReportEscapesCertificateAndDocumentValues() throws Exception {
        SignedData sd = signed(NASTY + ".txt", NASTY.getBytes(StandardCharsets.UTF_8), odd, "odd-pw");
        URL noTemplates = home.home.resolve("no-templates").toUri().toURL();
        String[][] reports = {
            {"exportToHTML", html(out -> service.exportToHTML(sd, out))},
            {"exportToHTML with base", html(out -> service.exportToHTML(sd, out, noTemplates))},
            {"verifyToHTML", html(out -> service.verifyToHTML(sd, out))},
            {"exportToHTMLDoc", html(out -> service.exportToHTMLDoc(sd, out))},
        };
        for (String[] r : reports) {
            assertFalse(r[0] + " lets markup through", r[1].contains("<b>"));
            assertTrue(r[0] + " lost the signer", r[1].contains("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"));
        }
    }

    @Test
    public void verificationReportGivesVerdictTimesAndStatus() throws Exception {
        SignedData good = signed("a.txt", "texto".getBytes(StandardCharsets.UTF_8), ana, "ana-pw");
        String report = html(out -> service.verifyToHTML(good, out));
        assertTrue(report, report.contains("All signatures are valid."));
        assertTrue(report, report.contains("Ana Test") && report.contains("unavailable"));
        assertTrue(report.indexOf("All signatures are valid.") < report.indexOf("Ana Test"));

        // The signature is kept, the content changed: the verdict turns.
        Path p7s = save("b.txt.p7s", out -> service.saveSignatures(good, out));
        Path other = home.file("b.txt");
        Files.writeString(other, "otro texto");
        SignedData changed = service.readSignedData(new java.io.FileInputStream(other.toFile()), "b.txt",
                new java.io.FileInputStream(p7s.toFile()));
        String bad = html(out -> service.verifyToHTML(changed, out));
        assertTrue(bad, bad.contains("NOT all valid") && bad.contains("INVALID"));
    }

    @Test
    public void eachSignatureShowsItsVerdictReasonAndIndicationInEnglishAndSpanish() throws Exception {
        SignedData good = signed("c.txt", "texto".getBytes(StandardCharsets.UTF_8), ana, "ana-pw");
        Path p7s = save("d.txt.p7s", out -> service.saveSignatures(good, out));
        Path other = home.file("d.txt");
        Files.writeString(other, "otro texto");
        SignedData changed = service.readSignedData(new java.io.FileInputStream(other.toFile()), "d.txt",
                new java.io.FileInputStream(p7s.toFile()));
        Path settings = home.home.resolve("jre/engine.properties");
        String base = Files.readString(settings);
        Path folder = home.file("tpl-reasons");
        Files.createDirectories(folder);
        Files.writeString(folder.resolve("verification.xsl"), "<xsl:stylesheet version=\"1.0\" "
                + "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
                + "<xsl:template match=\"/report\"><xsl:for-each select=\"signature\"><p><xsl:value-of "
                + "select=\"concat(@indication, '/', @subIndication, '/', @reason, '/', @reasonEn, '/', @reasonEs)\"/>"
                + "</p></xsl:for-each></xsl:template></xsl:stylesheet>");
        URL template = new URL("file:////" + folder);
        String[][] cases = {
            {"en", "INVALID: content changed since signing", "Verification of c.txt",
                "TOTAL-FAILED/HASH_FAILURE/content changed since signing/content changed since signing/"
                        + "el contenido ha cambiado desde la firma"},
            {"es", "NO VÁLIDA: el contenido ha cambiado desde la firma", "Verificación de c.txt",
                "TOTAL-FAILED/HASH_FAILURE/el contenido ha cambiado desde la firma/content changed since signing/"
                        + "el contenido ha cambiado desde la firma"},
        };
        try {
            for (String[] c : cases) {
                Files.writeString(settings, base + "report.language=" + c[0] + "\n");
                String builtIn = html(out -> service.verifyToHTML(changed, out));
                assertTrue(c[0] + ": " + builtIn, builtIn.contains(c[1]) && builtIn.contains(c[2]));
                assertTrue(c[0] + ": " + builtIn, builtIn.contains("TOTAL-FAILED / HASH_FAILURE"));
                String laidOut = html(out -> service.verifyToHTML(changed, out, template));
                assertTrue(c[0] + ": " + laidOut, laidOut.contains(c[3]));
            }
        } finally {
            Files.writeString(settings, base);
        }
        // A status that cannot be asked leaves the signature undetermined, the document not invalid.
        String unconfirmed = html(out -> service.verifyToHTML(good, out));
        assertTrue(unconfirmed, unconfirmed.contains("All signatures are valid.")
                && unconfirmed.contains("could not be confirmed") && unconfirmed.contains("INDETERMINATE / TRY_LATER"));
    }

    @Test
    public void interpretableHtmlSignatureRoundTripsForEveryKindOfContent() throws Exception {
        byte[] png = java.util.Base64.getDecoder().decode(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
        Object[][] cases = {
            {"nota.txt", "l\u00ednea 1\r\nline 2 <x> & y\rend".getBytes(StandardCharsets.UTF_8), "kv-text"},
            {"pagina.html", "<html><body><script>alert(1)</script>hola</body></html>".getBytes(StandardCharsets.UTF_8), "kv-html"},
            {"punto.png", png, "kv-picture"},
            {"datos.bin", new byte[] {0, 1, 2, (byte) 0xff, 0}, "kv-described"},
        };
        for (Object[] c : cases) {
            String name = (String) c[0];
            SignedData sd = signed(name, (byte[]) c[1], ana, "ana-pw");
            Path page = save(name + ".HTM", out -> service.exportToHTMLDoc(sd, out));
            String text = Files.readString(page);
            assertTrue(name, text.contains("class=\"" + c[2] + "\""));
            assertFalse(name + ": signed markup must not run", text.contains("<script>"));
            SignedData read = service.readSignedData(page.toString());
            assertEquals(name, SignatureServerImpl.FORMAT_HTML, read.getEnvelopeFormatName());
            assertEquals(name, name, read.getContentFileName());
            SignatureCertificateChain[] sigs = read.getSignatures();
            assertEquals(name, 1, sigs.length);
            assertTrue(name, sigs[0].verify());
            assertTrue(name, service.verifyReport(read));
            ByteArrayOutputStream content = new ByteArrayOutputStream();
            service.saveSignedContent(read, content);
            assertTrue(name, java.util.Arrays.equals((byte[]) c[1], content.toByteArray()));
        }
    }

    @Test
    public void editedVisibleTextFailsTheReportButTheCmsStillVerifies() throws Exception {
        SignedData sd = signed("pedido.txt", "Pagar 100 EUR".getBytes(StandardCharsets.UTF_8), ana, "ana-pw");
        Path page = save("pedido.html", out -> service.exportToHTMLDoc(sd, out));
        Files.writeString(page, Files.readString(page).replace("Pagar 100 EUR", "Pagar 900 EUR"));
        SignedData read = service.readSignedData(page.toString());
        assertTrue(read.getSignatures()[0].verify());
        assertFalse(service.verifyReport(read));
        assertFalse("a plain CMS document has no report", service.verifyReport(sd));

        // The embedded signature is plain CMS that OpenSSL verifies on its own.
        String text = Files.readString(page);
        String b64 = text.substring(text.indexOf(com.kelvora.crypto.signature.report.HtmlSignature.MARK_CMS_START)
                + com.kelvora.crypto.signature.report.HtmlSignature.MARK_CMS_START.length(),
                text.indexOf(com.kelvora.crypto.signature.report.HtmlSignature.MARK_CMS_END));
        Files.write(home.file("pedido.der"), java.util.Base64.getMimeDecoder().decode(b64));
        TestPki.run(home.home, "openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", "pedido.der",
                "-CAfile", pki.rootPem.toString(), "-out", "pedido.out");
        assertEquals("Pagar 100 EUR", Files.readString(home.file("pedido.out")));
    }

    @Test
    public void pagesThatAreNotHtmlSignaturesAreRefusedAsBadFormat() throws Exception {
        String start = com.kelvora.crypto.signature.report.HtmlSignature.MARK_CMS_START;
        String end = com.kelvora.crypto.signature.report.HtmlSignature.MARK_CMS_END;
        String[][] cases = {
            {"plain page", "<html><body>hola</body></html>"},
            {"not Base64", start + "\n***\n" + end + "\n"},
            {"unterminated", start + "\nMIIB\n"},
            {"Base64 but not CMS", start + "\naGVsbG8gd29ybGQ=\n" + end + "\n"},
        };
        for (String[] c : cases) {
            Path page = home.file("bad.html");
            Files.writeString(page, c[1]);
            try {
                service.readSignedData(page.toString());
                org.junit.Assert.fail(c[0] + ": read");
            } catch (org.bouncycastle.cms.CMSException e) {
                // the bridge's code 7
            } catch (Exception e) {
                org.junit.Assert.fail(c[0] + ": " + e);
            }
        }
        try {
            service.readSignedData(home.file("missing.html").toString());
            org.junit.Assert.fail("missing file read");
        } catch (java.io.FileNotFoundException e) {
            // the bridge's code 3
        }
    }

    @Test
    public void certificatePageTakesTheX509TemplateOfTheFolder() throws Exception {
        Path folder = home.file("tpl-x509");
        Files.createDirectories(folder);
        Files.writeString(folder.resolve("x509.xsl"), "<xsl:stylesheet version=\"1.0\" "
                + "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
                + "<xsl:template match=\"/\"><p id=\"x509\">CN <xsl:value-of "
                + "select=\"certificateChain/certificate[@index='0']/commonName\"/></p></xsl:template></xsl:stylesheet>");
        String withTemplate = html(out -> CryptoService.getCertificateService().exportToHTML(odd, out, new URL("file:////" + folder)));
        assertTrue(withTemplate, withTemplate.contains("CN &lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"));
        String without = html(out -> CryptoService.getCertificateService().exportToHTML(odd, out,
                new URL("file:////" + home.file("no-such-folder"))));
        assertFalse(without.contains("id=\"x509\""));
        assertTrue(without.contains("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"));
    }

    @Test
    public void templatesAreUsedOnlyWhenPlainOrSignedByATrustedSigner() throws Exception {
        String xsl = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                + "<xsl:output method=\"html\"/><xsl:template match=\"/report\"><html><body>"
                + "<img src=\"logo.png\"/><p id=\"tpl\">TEMPLATE <xsl:value-of select=\"@verdict\"/></p>"
                + "<xsl:for-each select=\"signature\"><p><xsl:value-of select=\"@signer\"/></p></xsl:for-each>"
                + "</body></html></xsl:template></xsl:stylesheet>";
        Path plain = home.file("tpl-plain");
        Path trusted = home.file("tpl-trusted");
        Path unknown = home.file("tpl-unknown");
        for (Path d : new Path[] {plain, trusted, unknown}) {
            Files.createDirectories(d);
            Files.write(d.resolve("logo.png"), new byte[] {(byte) 0x89, 'P', 'N', 'G'});
        }
        Files.writeString(plain.resolve("verification.xsl"), xsl);
        Path single = home.file("tpl-single.xsl");
        Files.writeString(single, xsl);
        Path xslFile = home.file("verification.xsl");
        Files.writeString(xslFile, xsl);
        SignedData byAna = service.initSignedData(xslFile.toString());
        byAna.addSignature(ana, "ana-pw");
        save("tpl-trusted/verification.slc", out -> service.saveSignedData(byAna, out));
        PrivateKeyCertificateChain stranger = SignatureTest.open(pki.selfSigned("stranger", "st-pw"), "st-pw");
        SignedData byStranger = service.initSignedData(xslFile.toString());
        byStranger.addSignature(stranger, "st-pw");
        save("tpl-unknown/verification.slc", out -> service.saveSignedData(byStranger, out));

        SignedData sd = signed(NASTY + ".txt", "x".getBytes(StandardCharsets.UTF_8), odd, "odd-pw");
        Object[][] cases = {{plain, true}, {trusted, true}, {unknown, false}, {single, true}};
        for (Object[] c : cases) {
            URL base = new URL("file:////" + c[0]);
            String r = html(out -> service.verifyToHTML(sd, out, base));
            boolean templated = r.contains("TEMPLATE valid");
            assertEquals(c[0].toString(), c[1], templated);
            if (templated && c[0] != single) assertTrue(r, r.contains("src=\"data:image/png;base64,iVBORw==\""));
            assertFalse(c[0] + " lets markup through", r.contains("<b>"));
        }
    }
}
