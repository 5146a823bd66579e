package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.io.OutputStream;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The signature reports: the list of a document's signatures, and the verification report
 * (for each signer who, when — the time stamp's time when there is one —, whether the
 * signature and the chain hold and the certificate's OCSP status, with an overall verdict
 * at the top: valid when there is at least one signature, every one verifies and none is
 * revoked, unless after a time stamp; each signature also shows its verdict with the reason
 * and the indication of ETSI EN 319 102-1). With a base URL, a template found there ("verification" or "signature_ca",
 * see ReportTemplate) lays the report out; else the built-in layout. Streams are left open.
 */
public final class SignatureReports {
    private SignatureReports() {}

    public static void signatures(SignedData sd, OutputStream out, URL base, EngineSettings settings) throws IOException {
        write("signatures", sd, out, base, settings);
    }

    public static void verification(SignedData sd, OutputStream out, URL base, EngineSettings settings) throws IOException {
        write("verification", sd, out, base, settings);
    }

    private static void write(String kind, SignedData sd, OutputStream out, URL base, EngineSettings settings)
            throws IOException {
        if (sd == null || out == null) throw new IOException("missing document or stream");
        boolean verification = "verification".equals(kind);
        List<SignatureFacts> facts = new ArrayList<>();
        for (SignatureCertificateChain s : sd.getSignatures()) facts.add(SignatureFacts.of(s, verification));
        String verdict = verdictOf(facts, verification);
        // Read afresh, as the status settings are: a service lives as long as the process.
        String language = EngineSettings.load(settings.home()).reportLanguage();
        String html = null;
        ReportTemplate template = ReportTemplate.find(base, verification ? "verification" : "signature_ca", settings);
        if (template != null) {
            try {
                html = template.apply(ReportXml.build(kind, verdict, sd.getContentFileName(), sd.getEnvelopeFormatName(), facts,
                        language));
            } catch (Exception e) {
                System.err.println("report template failed, built-in layout used: " + e.getMessage());
            }
        }
        if (html == null) html = BuiltInReport.render(kind, verdict, sd.getContentFileName(), facts, language);
        out.write(html.getBytes(StandardCharsets.UTF_8));
        out.flush();
    }

    static String verdictOf(List<SignatureFacts> facts, boolean verification) {
        if (!verification || facts.isEmpty()) return "none";
        for (SignatureFacts f : facts) {
            // A certificate revoked after a time stamp leaves its signature valid.
            if (!f.valid || ("revoked".equals(f.status) && !f.passed)) return "invalid";
        }
        return "valid";
    }
}
