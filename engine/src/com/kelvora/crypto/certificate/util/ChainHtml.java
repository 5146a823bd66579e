package com.kelvora.crypto.certificate.util;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.utils.ReportPage;
import com.kelvora.crypto.utils.ReportPage.Tone;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.cert.X509Certificate;
import java.util.Date;
import java.util.HexFormat;
import java.util.Set;
import java.util.TreeSet;

/**
 * A self-contained, readable page describing a chain, in English or Spanish: first whether
 * the main certificate is within its validity now, in words and colour, then one block per
 * certificate. Every value is escaped.
 */
public final class ChainHtml {
    private ChainHtml() {}

    // Title words, the validity verdicts, then the labels of a certificate's facts.
    private static final String[] ENGLISH = {"Certificate", "Issuer ", "Certificate in force until %s",
        "Certificate EXPIRED on %s", "Certificate not valid yet: from %s", "Subject", "Issuer", "Serial number",
        "Valid from", "Valid until", "Public key", "Signature algorithm", "SHA-256 fingerprint", "Extension "};
    private static final String[] SPANISH = {"Certificado", "Emisor ", "Certificado vigente hasta el %s",
        "Certificado CADUCADO el %s", "Certificado aún no válido: desde el %s", "Sujeto", "Emisor",
        "Número de serie", "Válido desde", "Válido hasta", "Clave pública", "Algoritmo de firma",
        "Huella SHA-256", "Extensión "};

    public static void write(CertificateChain chain, OutputStream out, String language) throws IOException {
        X509Certificate[] certs = chain.getMainCertificateChain();
        if (certs.length == 0) throw new IOException("the chain has no certificate");
        ReportPage page = new ReportPage(language, title(certs[0]));
        String[] t = page.spanish() ? SPANISH : ENGLISH;
        X509Certificate main = certs[0];
        String until = page.time(ChainXml.iso(main.getNotAfter()));
        switch (ChainXml.validity(main, new Date())) {
            case "expired": page.verdict(Tone.INVALID, String.format(t[3], until), ""); break;
            case "not-yet-valid":
                page.verdict(Tone.DOUBTFUL, String.format(t[4], page.time(ChainXml.iso(main.getNotBefore()))), "");
                break;
            default: page.verdict(Tone.VALID, String.format(t[2], until), "");
        }
        for (int i = 0; i < certs.length; i++) {
            X509Certificate c = certs[i];
            page.section(Tone.NEUTRAL, (i == 0 ? t[0] : t[1] + i) + ": " + title(c), "");
            page.fact(t[5], c.getSubjectX500Principal().getName())
                    .fact(t[6], c.getIssuerX500Principal().getName())
                    .code(t[7], c.getSerialNumber().toString(16))
                    .fact(t[8], page.time(ChainXml.iso(c.getNotBefore())))
                    .fact(t[9], page.time(ChainXml.iso(c.getNotAfter())))
                    .fact(t[10], c.getPublicKey().getAlgorithm())
                    .fact(t[11], c.getSigAlgName());
            String fingerprint = "";
            try {
                fingerprint = HexFormat.ofDelimiter(":").withUpperCase().formatHex(
                        MessageDigest.getInstance("SHA-256").digest(c.getEncoded()));
            } catch (Exception e) {
                // left empty
            }
            page.code(t[12], fingerprint);
            Set<String> oids = new TreeSet<>();
            if (c.getCriticalExtensionOIDs() != null) oids.addAll(c.getCriticalExtensionOIDs());
            if (c.getNonCriticalExtensionOIDs() != null) oids.addAll(c.getNonCriticalExtensionOIDs());
            for (String oid : oids) page.code(t[13] + oid, CertificateUtil.getExtensionForOIDAsString(c, oid));
        }
        out.write(page.finish().getBytes(StandardCharsets.UTF_8));
        out.flush();
    }

    private static String title(X509Certificate c) {
        String cn = CertificateUtil.getSubjectOIDValue(c, "2.5.4.3");
        return cn != null ? cn : c.getSubjectX500Principal().getName();
    }
}
