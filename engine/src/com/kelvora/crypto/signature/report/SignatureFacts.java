package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.TimestampedSignatureCertificateChain;
import com.kelvora.crypto.signature.validation.Revocation;
import com.kelvora.crypto.signature.validation.SignatureValidation;
import java.security.cert.X509Certificate;
import java.time.Instant;
import java.util.Date;

/** What a report says about one signature: who, when, and whether it holds. */
final class SignatureFacts {
    String signer = "";
    String issuer = "";
    String serial = "";
    String signingTime = "";
    String timestampTime = "";
    boolean signatureValid;
    /** Signature and chain hold (the certificate's status aside). */
    boolean valid;
    /** The whole verdict: TOTAL-PASSED. */
    boolean passed;
    /** good, revoked, unknown, unavailable or unchecked. */
    String status = "unchecked";
    String statusDetail = "";
    /** For a revoked certificate: since when (ISO-8601) and the reason code (-1 without one). */
    String revokedAt = "";
    int revocationReason = -1;
    /** "TOTAL-PASSED" ..., the sub-indication's name ("" when passed), the validation behind them. */
    String indication = "";
    String subIndication = "";
    SignatureValidation validation;

    /** checks: validate (a verification report, status asked by OCSP); otherwise list only. */
    static SignatureFacts of(SignatureCertificateChain s, boolean checks) {
        SignatureFacts f = new SignatureFacts();
        X509Certificate c = s.getMainCertificate();
        if (c != null) {
            f.signer = name(c, c.getSubjectX500Principal().getName());
            X509Certificate[] chain = s.getMainCertificateChain();
            f.issuer = chain.length > 1 ? name(chain[1], c.getIssuerX500Principal().getName()) : c.getIssuerX500Principal().getName();
            f.serial = c.getSerialNumber().toString(16);
        }
        f.signingTime = iso(s.getSigningTime());
        if (s instanceof TimestampedSignatureCertificateChain) {
            f.timestampTime = iso(((TimestampedSignatureCertificateChain) s).getTimestampTime());
        }
        if (!checks) return f;
        SignatureValidation v = s.validate();
        f.validation = v;
        f.signatureValid = s.signatureValid();
        f.valid = v.passedBeforeStatus;
        f.passed = v.passed();
        f.indication = v.getIndication();
        f.subIndication = v.getSubIndication();
        Revocation r = v.revocation;
        f.status = r.word();
        if (r.state == Revocation.State.REVOKED) {
            f.revokedAt = iso(r.revokedAt);
            f.revocationReason = r.reasonCode;
            f.statusDetail = "since " + f.revokedAt + ", reason " + r.reasonCode;
        } else if (!r.detail.isEmpty()) {
            f.statusDetail = r.detail;
        }
        return f;
    }

    /** The reason in words in the language ("" in signature lists). */
    String reason(String language) {
        return validation == null ? "" : validation.reason(language);
    }

    /** When the signature counts from: the time stamp's time when there is one. */
    String when() {
        return timestampTime.isEmpty() ? signingTime : timestampTime;
    }

    private static String name(X509Certificate c, String fallback) {
        String cn = CertificateUtil.getSubjectOIDValue(c, "2.5.4.3");
        return cn != null ? cn : fallback;
    }

    static String iso(Date d) {
        return d == null ? "" : Instant.ofEpochMilli(d.getTime()).toString();
    }
}
