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
 * revoked). With a base URL, a template found there ("verification" or "signature_ca",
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
        String html = null;
        ReportTemplate template = ReportTemplate.find(base, verification ? "verification" : "signature_ca", settings);
        if (template != null) {
            try {
                html = template.apply(ReportXml.build(kind, verdict, sd.getContentFileName(), sd.getEnvelopeFormatName(), facts));
            } catch (Exception e) {
                System.err.println("report template failed, built-in layout used: " + e.getMessage());
            }
        }
        if (html == null) html = BuiltInReport.render(kind, verdict, sd.getContentFileName(), facts);
        out.write(html.getBytes(StandardCharsets.UTF_8));
        out.flush();
    }

    static String verdictOf(List<SignatureFacts> facts, boolean verification) {
        if (!verification || facts.isEmpty()) return "none";
        for (SignatureFacts f : facts) {
            if (!f.valid || "revoked".equals(f.status)) return "invalid";
        }
        return "valid";
    }
}
