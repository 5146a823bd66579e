package com.kelvora.crypto;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.certificate.CertificateService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.net.URL;
import javax.xml.parsers.DocumentBuilderFactory;
import org.junit.BeforeClass;
import org.junit.Test;
import org.w3c.dom.Document;

/** The chain exports: certificate file, HTML page and XML, each read back by someone else. */
public class CertificateExportTest {
    private static TestPki pki;
    private static PrivateKeyCertificateChain chain;
    private static final String NAME = "Empresa <b>Ejemplo & \"Cia\"";

    @BeforeClass
    public static void setUp() throws Exception {
        TestHome home = TestHome.fresh("export-test-home");
        pki = TestPki.create(home.file("pki"));
        Path p12 = pki.user("rep", "/CN=" + NAME + "/GN=Ana", "pw", "1.3.6.1.4.1.18332.19=ASN1:UTF8String:ID-<9>");
        chain = SignatureTest.open(p12, "pw");
    }

    @Test
    public void certificateFileIsDerThatOpenSslReads() throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        CryptoService.getCertificateService().writeCertificateChain(chain, out);
        Path cer = pki.dir.resolve("rep.cer");
        Files.write(cer, out.toByteArray());
        String subject = TestPki.run(pki.dir, "openssl", "x509", "-inform", "DER", "-in", cer.toString(), "-noout",
                "-subject", "-nameopt", "utf8");
        assertTrue(subject, subject.contains("Ejemplo"));
    }

    @Test
    public void htmlPageEscapesCertificateValues() throws Exception {
        CertificateService service = CryptoService.getCertificateService();
        ByteArrayOutputStream plain = new ByteArrayOutputStream();
        service.exportToHTML(chain, plain);
        ByteArrayOutputStream withBase = new ByteArrayOutputStream();
        service.exportToHTML(chain, withBase, new URL("file:////tmp/"));
        for (ByteArrayOutputStream out : new ByteArrayOutputStream[] {plain, withBase}) {
            String html = out.toString(StandardCharsets.UTF_8);
            assertTrue(html.contains("Empresa &lt;b&gt;Ejemplo &amp; &quot;Cia&quot;"));
            assertFalse(html.contains("<b>Ejemplo"));
            assertTrue(html.contains("ID-&lt;9&gt;"));
            assertTrue(html.contains("Test Issuing CA"));
        }
    }

    @Test
    public void xmlParsesAndHoldsTheWholeChain() throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        chain.exportToXML(out);
        Document doc = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(new ByteArrayInputStream(out.toByteArray()));
        assertEquals(3, doc.getElementsByTagName("certificate").getLength());
        assertEquals(NAME, doc.getElementsByTagName("commonName").item(0).getTextContent());
        assertEquals("ID-<9>", doc.getElementsByTagName("identifier").item(0).getTextContent());
        assertEquals("Ana", doc.getElementsByTagName("givenName").item(0).getTextContent());
    }
}
