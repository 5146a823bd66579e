package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.utils.Html;
import java.util.List;

/** The report's layout when no template is given or trusted: a plain, self-contained page, in English or Spanish. */
final class BuiltInReport {
    private BuiltInReport() {}

    /** The page's texts in one language. */
    private static final class Texts {
        final String verificationOf;
        final String signaturesOf;
        final String allValid;
        final String none;
        final String notAllValid;
        final String someUnconfirmed;
        final String[] headings;
        final String[] checkHeadings;
        final String noStamp;
        final String valid;
        final String invalid;
        final String validAt;
        final String notValid;
        final String[] verdicts;
        final String[][] statuses;

        Texts(String[] t, String[] headings, String[] checkHeadings, String[] verdicts, String[][] statuses) {
            verificationOf = t[0];
            signaturesOf = t[1];
            allValid = t[2];
            none = t[3];
            notAllValid = t[4];
            someUnconfirmed = t[5];
            noStamp = t[6];
            valid = t[7];
            invalid = t[8];
            validAt = t[9];
            notValid = t[10];
            this.headings = headings;
            this.checkHeadings = checkHeadings;
            this.verdicts = verdicts;
            this.statuses = statuses;
        }

        String status(String word) {
            for (String[] s : statuses) {
                if (s[0].equals(word)) return s[1];
            }
            return word;
        }
    }

    private static final Texts ENGLISH = new Texts(
            new String[] {"Verification of ", "Signatures of ", "All signatures are valid.",
                "The document has no signatures.", "The document's signatures are NOT all valid.",
                "The status of some certificates could not be confirmed: see each signature.", "none", "valid",
                "INVALID", "valid at ", "NOT valid"},
            new String[] {"#", "Signer", "Issuer", "Serial", "Signed at", "Time stamp"},
            new String[] {"Signature", "Certificate chain", "Certificate status", "Verdict", "Indication"},
            new String[] {"valid", "INVALID", "INDETERMINATE"},
            new String[][] {});
    private static final Texts SPANISH = new Texts(
            new String[] {"Verificación de ", "Firmas de ", "Todas las firmas son válidas.",
                "El documento no tiene firmas.", "NO todas las firmas del documento son válidas.",
                "No se ha podido confirmar el estado de algún certificado: véase cada firma.", "ninguno", "válida",
                "NO VÁLIDA", "válida el ", "NO válida"},
            new String[] {"Nº", "Firmante", "Emisor", "Número de serie", "Firmado el", "Sello de tiempo"},
            new String[] {"Firma", "Cadena de certificados", "Estado del certificado", "Veredicto", "Indicación"},
            new String[] {"válida", "NO VÁLIDA", "INDETERMINADA"},
            new String[][] {{"good", "correcto"}, {"revoked", "revocado"}, {"unknown", "desconocido"},
                {"unavailable", "no disponible"}, {"unchecked", "sin comprobar"}});

    static String render(String kind, String verdict, String document, List<SignatureFacts> facts, String language) {
        Texts t = "es".equals(language) ? SPANISH : ENGLISH;
        boolean verification = "verification".equals(kind);
        StringBuilder b = new StringBuilder();
        String title = (verification ? t.verificationOf : t.signaturesOf) + document;
        b.append("<!DOCTYPE html>\n<html lang=\"").append("es".equals(language) ? "es" : "en")
                .append("\"><head><meta charset=\"UTF-8\"><title>").append(Html.escape(title))
                .append("</title>\n<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse}"
                        + "td,th{border:1px solid #bbb;padding:.25em .6em;text-align:left;vertical-align:top}"
                        + "th{background:#eee}.valid{color:#060}.invalid{color:#a00}</style>\n</head><body>\n");
        b.append("<h1>").append(Html.escape(title)).append("</h1>\n");
        if (verification) {
            String text = "valid".equals(verdict) ? t.allValid : "none".equals(verdict) ? t.none : t.notAllValid;
            b.append("<p class=\"verdict ").append("valid".equals(verdict) ? "valid" : "invalid").append("\"><strong>")
                    .append(text).append("</strong></p>\n");
            boolean unconfirmed = false;
            for (SignatureFacts f : facts) unconfirmed |= !f.passed;
            if ("valid".equals(verdict) && unconfirmed) b.append("<p>").append(t.someUnconfirmed).append("</p>\n");
        }
        b.append("<table>\n<tr>");
        for (String h : t.headings) b.append("<th>").append(h).append("</th>");
        if (verification) {
            for (String h : t.checkHeadings) b.append("<th>").append(h).append("</th>");
        }
        b.append("</tr>\n");
        int n = 1;
        for (SignatureFacts f : facts) {
            b.append("<tr><td>").append(n++).append("</td>");
            cell(b, f.signer);
            cell(b, f.issuer);
            cell(b, f.serial);
            cell(b, f.signingTime);
            cell(b, f.timestampTime.isEmpty() ? t.noStamp : f.timestampTime);
            if (verification) {
                cell(b, f.signatureValid ? t.valid : t.invalid);
                cell(b, f.valid ? t.validAt + f.when() : t.notValid);
                String status = t.status(f.status);
                cell(b, f.statusDetail.isEmpty() ? status : status + " (" + f.statusDetail + ")");
                String word = f.passed ? t.verdicts[0] : "TOTAL-FAILED".equals(f.indication) ? t.verdicts[1] : t.verdicts[2];
                b.append("<td class=\"").append(f.passed ? "valid" : "invalid").append("\">")
                        .append(Html.escape(word + ": " + f.reason(language))).append("</td>");
                cell(b, f.subIndication.isEmpty() ? f.indication : f.indication + " / " + f.subIndication);
            }
            b.append("</tr>\n");
        }
        b.append("</table>\n</body></html>\n");
        return b.toString();
    }

    private static void cell(StringBuilder b, String value) {
        b.append("<td>").append(Html.escape(value)).append("</td>");
    }
}
