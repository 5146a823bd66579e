package com.kelvora.crypto.certificate.util;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.Html;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.security.cert.CertificateEncodingException;
import java.security.cert.X509Certificate;
import java.time.format.DateTimeFormatter;
import java.time.ZoneOffset;
import java.util.Base64;

/**
 * The XML form of a chain: one certificate element per certificate, main certificate first,
 * with the subject fields the programs use, the certificate identifier and the DER in base64.
 *
 *   <certificateChain>
 *     <certificate index="0" qualified="true|false" validity="current|expired|not-yet-valid">
 *       <subject>..</subject><issuer>..</issuer><serialNumber>decimal</serialNumber>
 *       <notBefore>ISO-8601 UTC</notBefore><notAfter>..</notAfter>
 *       <commonName/><givenName/><surname/><subjectSerial/><identifier/>
 *       <encoded>base64 DER</encoded>
 *     </certificate>
 *   </certificateChain>
 *
 * validity: the certificate's period against the time of writing.
 */
public final class ChainXml {
    private ChainXml() {}

    public static void write(CertificateChain chain, OutputStream out) throws BadFormatException {
        StringBuilder b = new StringBuilder("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<certificateChain>\n");
        X509Certificate[] certs = chain.getMainCertificateChain();
        java.util.Date now = new java.util.Date();
        try {
            for (int i = 0; i < certs.length; i++) {
                X509Certificate c = certs[i];
                b.append(" <certificate index=\"").append(i).append("\" qualified=\"")
                        .append(CertificateUtil.getExtensionForOIDAsString(c, "1.3.6.1.4.1.18332.40") != null)
                        .append("\" validity=\"").append(validity(c, now)).append("\">\n");
                element(b, "subject", c.getSubjectX500Principal().getName());
                element(b, "issuer", c.getIssuerX500Principal().getName());
                element(b, "serialNumber", c.getSerialNumber().toString());
                element(b, "notBefore", iso(c.getNotBefore()));
                element(b, "notAfter", iso(c.getNotAfter()));
                element(b, "commonName", CertificateUtil.getSubjectOIDValue(c, "2.5.4.3"));
                element(b, "givenName", CertificateUtil.getSubjectOIDValue(c, "2.5.4.42"));
                element(b, "surname", CertificateUtil.getSubjectOIDValue(c, "2.5.4.4"));
                element(b, "subjectSerial", CertificateUtil.getSubjectOIDValue(c, "2.5.4.5"));
                element(b, "identifier", CertificateUtil.getExtensionForOIDAsString(c, "1.3.6.1.4.1.18332.19"));
                element(b, "encoded", Base64.getEncoder().encodeToString(c.getEncoded()));
                b.append(" </certificate>\n");
            }
            b.append("</certificateChain>\n");
            out.write(b.toString().getBytes(StandardCharsets.UTF_8));
            out.flush();
        } catch (CertificateEncodingException e) {
            throw new BadFormatException("certificate cannot be encoded", e);
        } catch (IOException e) {
            throw new BadFormatException("cannot write the XML: " + e.getMessage(), e);
        }
    }

    private static void element(StringBuilder b, String name, String value) {
        b.append("  <").append(name).append('>').append(Html.escape(value)).append("</").append(name).append(">\n");
    }

    static String validity(X509Certificate c, java.util.Date now) {
        if (now.after(c.getNotAfter())) return "expired";
        return now.before(c.getNotBefore()) ? "not-yet-valid" : "current";
    }

    static String iso(java.util.Date d) {
        return DateTimeFormatter.ISO_INSTANT.format(d.toInstant().atOffset(ZoneOffset.UTC));
    }
}
