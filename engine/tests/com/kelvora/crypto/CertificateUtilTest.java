package com.kelvora.crypto;

import static org.junit.Assert.assertEquals;

import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.InputStream;
import java.nio.file.Files;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import org.junit.BeforeClass;
import org.junit.Test;

public class CertificateUtilTest {
    private static X509Certificate cert;

    @BeforeClass
    public static void setUp() throws Exception {
        TestHome home = TestHome.fresh("util-test-home");
        TestPki pki = TestPki.create(home.file("pki"));
        pki.user("rep", "/CN=Empresa <Ejemplo> & Cia/GN=Ana/SN=Garc\u00eda/serialNumber=12345678Z",
                "pw",
                "1.3.6.1.4.1.18332.19=ASN1:UTF8String:ID-0042",
                "1.3.6.1.4.1.18332.40=ASN1:NULL",
                "1.3.6.1.4.1.18332.10.1=ASN1:PRINTABLESTRING:Ana",
                "1.3.6.1.4.1.18332.42.2=ASN1:INTEGER:42",
                "1.3.6.1.4.1.18332.20.6=ASN1:IA5STRING:12345678Z",
                "1.3.6.1.4.1.18332.41.1=DER:04:03:01:02:ff");
        try (InputStream in = Files.newInputStream(pki.dir.resolve("rep.pem"))) {
            cert = (X509Certificate) CertificateFactory.getInstance("X.509").generateCertificate(in);
        }
    }

    private static final String[][] SUBJECT = {
        {"2.5.4.3", "Empresa <Ejemplo> & Cia"},
        {"2.5.4.42", "Ana"},
        {"2.5.4.4", "Garc\u00eda"},
        {"2.5.4.5", "12345678Z"},
        {"2.5.4.10", null},
        {"not an oid", null},
    };

    private static final String[][] EXTENSIONS = {
        {"1.3.6.1.4.1.18332.19", "ID-0042"},
        {"1.3.6.1.4.1.18332.40", ""},
        {"1.3.6.1.4.1.18332.10.1", "Ana"},
        {"1.3.6.1.4.1.18332.42.2", "42"},
        {"1.3.6.1.4.1.18332.20.6", "12345678Z"},
        {"1.3.6.1.4.1.18332.41.1", "0102ff"},
        {"2.5.29.19", ""},
        {"1.3.6.1.4.1.18332.42.3", null},
    };

    @Test
    public void subjectValues() {
        for (String[] c : SUBJECT) assertEquals(c[0], c[1], CertificateUtil.getSubjectOIDValue(cert, c[0]));
    }

    @Test
    public void extensionTexts() {
        for (String[] c : EXTENSIONS) assertEquals(c[0], c[1], CertificateUtil.getExtensionForOIDAsString(cert, c[0]));
    }
}
