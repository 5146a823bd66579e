package com.kelvora.crypto.signature.validation;

import com.kelvora.crypto.certificate.util.CertificateUtil;
import java.security.cert.X509Certificate;
import java.util.Date;

/**
 * The verdict on one signature (ETSI EN 319 102-1): its indication and sub-indication, the
 * reason in words, and what the verdict rests on: the signer, the times claimed and proven,
 * the certificate chain used and the certificate's revocation status.
 */
public final class SignatureValidation {
    public final Indication indication;
    /** Null for TOTAL-PASSED. */
    public final SubIndication subIndication;
    public final Reason reason;
    /** The date the reason names (expiry, revocation), or null. */
    public final Date reasonDate;
    /** The signer's certificate, or null when the file does not hold it. */
    public final X509Certificate signerCertificate;
    /** The chain as the signature brings it, signer first; the last may be a trust anchor. */
    public final X509Certificate[] chain;
    /** The signing time the signer claims, or null. */
    public final Date signingTime;
    /** The time stamp's time, or null without a (readable) time stamp. */
    public final Date timestampTime;
    /** The time-stamp token (DER), or null. */
    public final byte[] timestampToken;
    public final byte[] signatureValue;
    /** SHA-256 of the signed content, or null when it is not available. */
    public final byte[] contentDigest;
    /** The time the certificate chain was validated at: the time stamp's, else the validation's. */
    public final Date validatedAt;
    /** When this validation ran. */
    public final Date validationTime;
    public final Revocation revocation;
    /** Whether every check but the certificate's status passed (what verify() answers). */
    public final boolean passedBeforeStatus;

    SignatureValidation(Indication indication, SubIndication subIndication, Reason reason, Date reasonDate,
            Facts facts, Revocation revocation, boolean passedBeforeStatus) {
        this.passedBeforeStatus = passedBeforeStatus;
        this.indication = indication;
        this.subIndication = subIndication;
        this.reason = reason;
        this.reasonDate = reasonDate;
        this.signerCertificate = facts.signer;
        this.chain = facts.chain;
        this.signingTime = facts.signingTime;
        this.timestampTime = facts.timestampTime;
        this.timestampToken = facts.timestampToken;
        this.signatureValue = facts.signatureValue;
        this.contentDigest = facts.contentDigest;
        this.validatedAt = facts.validatedAt;
        this.validationTime = facts.validationTime;
        this.revocation = revocation;
    }

    /** What a signature brings, gathered before any check. */
    static final class Facts {
        X509Certificate signer;
        X509Certificate[] chain = new X509Certificate[0];
        Date signingTime;
        Date timestampTime;
        byte[] timestampToken;
        byte[] signatureValue = new byte[0];
        byte[] contentDigest;
        Date validatedAt;
        Date validationTime = new Date();
    }

    public boolean passed() {
        return indication == Indication.TOTAL_PASSED;
    }

    public String getIndication() {
        return indication.text();
    }

    /** The sub-indication's name, or "" for TOTAL-PASSED. */
    public String getSubIndication() {
        return subIndication == null ? "" : subIndication.name();
    }

    /** The reason in "en" or "es". */
    public String reason(String language) {
        return reason.text(language, reasonDate);
    }

    /**
     * The signer's common name, else the subject, else "unknown signer". Control characters
     * become "?": the name comes from the file, and a line break in it would forge a verdict
     * line of its own (and is no character of XML 1.0).
     */
    public String signerName() {
        if (signerCertificate == null) return "unknown signer";
        String cn = CertificateUtil.getSubjectOIDValue(signerCertificate, "2.5.4.3");
        String name = cn != null ? cn : signerCertificate.getSubjectX500Principal().getName();
        return name.replaceAll("[\\p{Cntrl}\\u2028\\u2029]", "?");
    }

    /** The verdict in words, English: "valid" or "INVALID" or "INDETERMINATE", with its reason. */
    public String verdict() {
        if (passed()) {
            StringBuilder b = new StringBuilder("valid");
            if (timestampTime != null) b.append(", time-stamped ").append(Reason.time("en", timestampTime));
            if (reason != Reason.VALID) b.append(" (").append(reason("en")).append(')');
            return b.toString();
        }
        return (indication == Indication.TOTAL_FAILED ? "INVALID" : "INDETERMINATE") + " \u2014 " + reason("en")
                + " (" + subIndication.name() + ")";
    }

    /** One line for people: "1 Ana Bars: valid, time-stamped 2026-12-13 10:02 UTC". */
    public String line(int number) {
        return number + " " + signerName() + ": " + verdict();
    }
}
