package com.kelvora.crypto.certificate.util;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.utils.Html;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.cert.X509Certificate;
import java.util.HexFormat;
import java.util.Set;
import java.util.TreeSet;

/** A self-contained, readable HTML page describing a chain; every value is escaped. */
public final class ChainHtml {
    private ChainHtml() {}

    public static void write(CertificateChain chain, OutputStream out) throws IOException {
        StringBuilder b = new StringBuilder();
        b.append("<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>")
                .append(Html.escape(title(chain.getMainCertificate())))
                .append("</title>\n<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse;"
                        + "margin-bottom:1.5em}td,th{border:1px solid #bbb;padding:.25em .6em;text-align:left;"
                        + "vertical-align:top}th{background:#eee;width:14em}code{word-break:break-all}</style>\n"
                        + "</head><body>\n");
        X509Certificate[] certs = chain.getMainCertificateChain();
        for (int i = 0; i < certs.length; i++) {
            X509Certificate c = certs[i];
            b.append("<h2>").append(i == 0 ? "Certificate" : "Issuer " + i).append(": ")
                    .append(Html.escape(title(c))).append("</h2>\n<table>\n");
            row(b, "Subject", c.getSubjectX500Principal().getName());
            row(b, "Issuer", c.getIssuerX500Principal().getName());
            row(b, "Serial number", c.getSerialNumber().toString(16));
            row(b, "Valid from", ChainXml.iso(c.getNotBefore()));
            row(b, "Valid until", ChainXml.iso(c.getNotAfter()));
            row(b, "Public key", c.getPublicKey().getAlgorithm());
            row(b, "Signature algorithm", c.getSigAlgName());
            try {
                row(b, "SHA-256 fingerprint",
                        HexFormat.ofDelimiter(":").withUpperCase().formatHex(
                                MessageDigest.getInstance("SHA-256").digest(c.getEncoded())));
            } catch (Exception e) {
                row(b, "SHA-256 fingerprint", "");
            }
            Set<String> oids = new TreeSet<>();
            if (c.getCriticalExtensionOIDs() != null) oids.addAll(c.getCriticalExtensionOIDs());
            if (c.getNonCriticalExtensionOIDs() != null) oids.addAll(c.getNonCriticalExtensionOIDs());
            for (String oid : oids) row(b, "Extension " + oid, CertificateUtil.getExtensionForOIDAsString(c, oid));
            b.append("</table>\n");
        }
        b.append("</body></html>\n");
        out.write(b.toString().getBytes(StandardCharsets.UTF_8));
        out.flush();
    }

    private static String title(X509Certificate c) {
        String cn = CertificateUtil.getSubjectOIDValue(c, "2.5.4.3");
        return cn != null ? cn : c.getSubjectX500Principal().getName();
    }

    private static void row(StringBuilder b, String name, String value) {
        b.append("<tr><th>").append(Html.escape(name)).append("</th><td><code>")
                .append(Html.escape(value)).append("</code></td></tr>\n");
    }
}
