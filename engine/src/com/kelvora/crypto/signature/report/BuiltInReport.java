package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.utils.ReportPage;
import com.kelvora.crypto.utils.ReportPage.Tone;
import java.util.List;

/**
 * The report's layout when no template is given or trusted, in English or Spanish: the
 * verdict first, in words and colour, then one block per signature with its own verdict and
 * facts. One column, so it fits a narrow window and prints on A4 without cut columns.
 */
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
        final String noStamp;
        final String valid;
        final String invalid;
        final String validAt;
        final String notValid;
        final String signature;
        final String count;
        final String[] labels;
        final String[] verdicts;
        final String[][] statuses;
        final String revokedSince;

        Texts(String[] t, String[] labels, String[] verdicts, String[][] statuses) {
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
            signature = t[11];
            count = t[12];
            revokedSince = t[13];
            this.labels = labels;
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

    // Labels: signer, issuer, serial, signed at, time stamp, signature value, chain, status, indication.
    private static final Texts ENGLISH = new Texts(
            new String[] {"Verification of ", "Signatures of ", "All signatures are valid.",
                "The document has no signatures.", "The document's signatures are NOT all valid.",
                "The status of some certificates could not be confirmed: see each signature.", "none", "valid",
                "INVALID", "valid at ", "NOT valid", "Signature ", "Signatures in the document: ",
                "since %s, reason %d"},
            new String[] {"Signer", "Issuer", "Serial number", "Signed at", "Time stamp", "Signature value",
                "Certificate chain", "Certificate status", "Indication"},
            new String[] {"valid", "INVALID", "INDETERMINATE"},
            new String[][] {});
    private static final Texts SPANISH = new Texts(
            new String[] {"Verificación de ", "Firmas de ", "Todas las firmas son válidas.",
                "El documento no tiene firmas.", "NO todas las firmas del documento son válidas.",
                "No se ha podido confirmar el estado de algún certificado: véase cada firma.", "ninguno", "válida",
                "NO VÁLIDA", "válida el ", "NO válida", "Firma ", "Firmas del documento: ",
                "desde %s, motivo %d"},
            new String[] {"Firmante", "Emisor", "Número de serie", "Firmado el", "Sello de tiempo", "Valor de la firma",
                "Cadena de certificados", "Estado del certificado", "Indicación"},
            new String[] {"válida", "NO VÁLIDA", "INDETERMINADA"},
            new String[][] {{"good", "correcto"}, {"revoked", "revocado"}, {"unknown", "desconocido"},
                {"unavailable", "no disponible"}, {"unchecked", "sin comprobar"}});

    static String render(String kind, String verdict, String document, List<SignatureFacts> facts, String language) {
        Texts t = "es".equals(language) ? SPANISH : ENGLISH;
        boolean verification = "verification".equals(kind);
        ReportPage page = new ReportPage(language, (verification ? t.verificationOf : t.signaturesOf) + document);
        if (verification) {
            boolean unconfirmed = false;
            for (SignatureFacts f : facts) unconfirmed |= !f.passed;
            if ("valid".equals(verdict)) {
                page.verdict(unconfirmed ? Tone.DOUBTFUL : Tone.VALID, t.allValid, unconfirmed ? t.someUnconfirmed : "");
            } else {
                page.verdict("none".equals(verdict) ? Tone.NEUTRAL : Tone.INVALID,
                        "none".equals(verdict) ? t.none : t.notAllValid, "");
            }
        } else {
            page.paragraph(t.count + facts.size());
        }
        int n = 1;
        for (SignatureFacts f : facts) {
            String heading = t.signature + n++ + ": " + f.signer;
            if (!verification) {
                page.section(Tone.NEUTRAL, heading, "");
            } else {
                Tone tone = f.passed ? Tone.VALID : "TOTAL-FAILED".equals(f.indication) ? Tone.INVALID : Tone.DOUBTFUL;
                String word = f.passed ? t.verdicts[0] : "TOTAL-FAILED".equals(f.indication) ? t.verdicts[1] : t.verdicts[2];
                String reason = f.reason(language);
                page.section(tone, heading, reason.isEmpty() ? word : word + ": " + reason);
            }
            page.fact(t.labels[0], f.signer).fact(t.labels[1], f.issuer).code(t.labels[2], f.serial)
                    .fact(t.labels[3], page.time(f.signingTime))
                    .fact(t.labels[4], f.timestampTime.isEmpty() ? t.noStamp : page.time(f.timestampTime));
            if (verification) {
                page.fact(t.labels[5], f.signatureValid ? t.valid : t.invalid)
                        .fact(t.labels[6], f.valid ? t.validAt + page.time(f.when()) : t.notValid)
                        .fact(t.labels[7], status(t, f, page))
                        .code(t.labels[8], f.subIndication.isEmpty() ? f.indication : f.indication + " / " + f.subIndication);
            }
        }
        return page.finish();
    }

    private static String status(Texts t, SignatureFacts f, ReportPage page) {
        String word = t.status(f.status);
        String detail = "revoked".equals(f.status)
                ? String.format(t.revokedSince, page.time(f.revokedAt), f.revocationReason)
                : f.statusDetail;
        return detail.isEmpty() ? word : word + " (" + detail + ")";
    }
}
