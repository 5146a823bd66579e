package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.utils.Html;
import java.util.List;

/** The report's layout when no template is given or trusted: a plain, self-contained page. */
final class BuiltInReport {
    private BuiltInReport() {}

    static String render(String kind, String verdict, String document, List<SignatureFacts> facts) {
        boolean verification = "verification".equals(kind);
        StringBuilder b = new StringBuilder();
        String title = (verification ? "Verification of " : "Signatures of ") + document;
        b.append("<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>").append(Html.escape(title))
                .append("</title>\n<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse}"
                        + "td,th{border:1px solid #bbb;padding:.25em .6em;text-align:left;vertical-align:top}"
                        + "th{background:#eee}.valid{color:#060}.invalid{color:#a00}</style>\n</head><body>\n");
        b.append("<h1>").append(Html.escape(title)).append("</h1>\n");
        if (verification) {
            String text = "valid".equals(verdict) ? "All signatures are valid."
                    : "none".equals(verdict) ? "The document has no signatures." : "The document's signatures are NOT all valid.";
            b.append("<p class=\"verdict ").append("valid".equals(verdict) ? "valid" : "invalid").append("\"><strong>")
                    .append(text).append("</strong></p>\n");
        }
        b.append("<table>\n<tr><th>#</th><th>Signer</th><th>Issuer</th><th>Serial</th><th>Signed at</th><th>Time stamp</th>");
        if (verification) b.append("<th>Signature</th><th>Certificate chain</th><th>Certificate status</th>");
        b.append("</tr>\n");
        int n = 1;
        for (SignatureFacts f : facts) {
            b.append("<tr><td>").append(n++).append("</td>");
            cell(b, f.signer);
            cell(b, f.issuer);
            cell(b, f.serial);
            cell(b, f.signingTime);
            cell(b, f.timestampTime.isEmpty() ? "none" : f.timestampTime);
            if (verification) {
                cell(b, f.signatureValid ? "valid" : "INVALID");
                cell(b, f.valid ? "valid at " + f.when() : "NOT valid");
                cell(b, f.statusDetail.isEmpty() ? f.status : f.status + " (" + f.statusDetail + ")");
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
