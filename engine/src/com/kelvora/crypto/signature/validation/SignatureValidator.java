package com.kelvora.crypto.signature.validation;

import com.kelvora.crypto.certificate.status.GoodStatus;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.TimestampedSignatureCertificateChain;
import java.security.cert.X509Certificate;
import java.util.Date;
import org.bouncycastle.ocsp.CertificateStatus;
import org.bouncycastle.ocsp.RevokedStatus;

/**
 * The validation of one signature, in the order of ETSI EN 319 102-1: the signer's
 * certificate is identified (5.2.3), the signature value and content digest are checked
 * (5.2.7), a time stamp gives the proof of existence, the chain is validated at that time
 * or now (5.2.6), and last the certificate's status is asked. The first failure decides.
 *
 * Proof of existence: only a time stamp that verifies is one. A certificate revoked or
 * expired after the time stamp's time leaves the signature valid; without a time stamp
 * nothing proves the signature older than the revocation or the expiry, so the verdict is
 * INDETERMINATE (REVOKED_NO_POE, OUT_OF_BOUNDS_NO_POE) rather than a failure.
 */
public final class SignatureValidator {
    /** Whether the certificate's status is asked (a network exchange). */
    public enum Status {
        ASKED, NOT_ASKED
    }

    private SignatureValidator() {}

    public static SignatureValidation validate(SignatureCertificateChain s, Status status) {
        SignatureValidation.Facts facts = facts(s);
        Revocation revocation = status == Status.ASKED && facts.signer != null ? ask(s) : Revocation.notAsked();
        Verdict v;
        try {
            v = beforeStatus(s, facts);
        } catch (RuntimeException e) {
            // A signer info that parsed but breaks a check is not a signature we can judge.
            v = new Verdict(Indication.TOTAL_FAILED, SubIndication.FORMAT_FAILURE, Reason.UNREADABLE_SIGNATURE, null);
        }
        boolean passedBeforeStatus = v == null;
        if (v == null) v = status == Status.ASKED ? fromStatus(revocation, facts) : Verdict.passed();
        return new SignatureValidation(v.indication, v.sub, v.reason, v.date, facts, revocation, passedBeforeStatus);
    }

    private static SignatureValidation.Facts facts(SignatureCertificateChain s) {
        SignatureValidation.Facts f = new SignatureValidation.Facts();
        f.signer = s.getMainCertificate();
        f.chain = s.getMainCertificateChain();
        f.signingTime = s.getSigningTime();
        try {
            f.signatureValue = s.getSignatureValue();
        } catch (RuntimeException e) {
            f.signatureValue = new byte[0];
        }
        f.contentDigest = s.getContentDigest();
        if (s instanceof TimestampedSignatureCertificateChain) {
            TimestampedSignatureCertificateChain t = (TimestampedSignatureCertificateChain) s;
            f.timestampTime = t.getTimestampTime();
            f.timestampToken = t.getTimestampToken();
        }
        f.validatedAt = s.validationTime();
        return f;
    }

    /** The verdict of the checks that need no network; null when they all pass. */
    private static Verdict beforeStatus(SignatureCertificateChain s, SignatureValidation.Facts f) {
        switch (s.checkValue()) {
            case NO_CERTIFICATE:
                return new Verdict(Indication.INDETERMINATE, SubIndication.NO_SIGNING_CERTIFICATE_FOUND,
                        Reason.NO_SIGNER_CERTIFICATE, null);
            case NO_CONTENT:
                return new Verdict(Indication.INDETERMINATE, SubIndication.SIGNED_DATA_NOT_FOUND, Reason.NO_CONTENT, null);
            case UNREADABLE:
                return new Verdict(Indication.TOTAL_FAILED, SubIndication.FORMAT_FAILURE, Reason.UNREADABLE_SIGNATURE, null);
            case CONTENT_CHANGED:
                return new Verdict(Indication.TOTAL_FAILED, SubIndication.HASH_FAILURE, Reason.CONTENT_CHANGED, null);
            case VALUE_WRONG:
                return new Verdict(Indication.TOTAL_FAILED, SubIndication.SIG_CRYPTO_FAILURE, Reason.VALUE_WRONG, null);
            default:
                break;
        }
        X509Certificate c = f.signer;
        if (!s.certificateValidAtSigningTime()) {
            // The signer itself claims a time outside its certificate's validity.
            return f.signingTime.after(c.getNotAfter())
                    ? new Verdict(Indication.INDETERMINATE, SubIndication.OUT_OF_BOUNDS_NO_POE, Reason.EXPIRED_NO_POE,
                            c.getNotAfter())
                    : new Verdict(Indication.INDETERMINATE, SubIndication.NOT_YET_VALID, Reason.NOT_YET_VALID,
                            c.getNotBefore());
        }
        boolean stamped = s instanceof TimestampedSignatureCertificateChain;
        if (stamped && !((TimestampedSignatureCertificateChain) s).timestampValid()) {
            return new Verdict(Indication.INDETERMINATE, SubIndication.NO_POE, Reason.TIMESTAMP_INVALID, null);
        }
        Date at = f.validatedAt;
        if (s.chainValid(at)) return null;
        Date middle = new Date(c.getNotBefore().getTime() / 2 + c.getNotAfter().getTime() / 2);
        if (!s.chainValid(middle)) {
            return new Verdict(Indication.INDETERMINATE, SubIndication.NO_CERTIFICATE_CHAIN_FOUND, Reason.UNTRUSTED, null);
        }
        if (at.after(c.getNotAfter())) {
            return stamped
                    ? new Verdict(Indication.TOTAL_FAILED, SubIndication.EXPIRED, Reason.EXPIRED_AT_STAMP, c.getNotAfter())
                    : new Verdict(Indication.INDETERMINATE, SubIndication.OUT_OF_BOUNDS_NO_POE, Reason.EXPIRED_NO_POE,
                            c.getNotAfter());
        }
        if (at.before(c.getNotBefore())) {
            return new Verdict(Indication.INDETERMINATE, SubIndication.NOT_YET_VALID, Reason.NOT_YET_VALID,
                    c.getNotBefore());
        }
        return new Verdict(Indication.INDETERMINATE, SubIndication.CERTIFICATE_CHAIN_GENERAL_FAILURE,
                Reason.CHAIN_INVALID, null);
    }

    private static Verdict fromStatus(Revocation r, SignatureValidation.Facts f) {
        switch (r.state) {
            case GOOD:
                return Verdict.passed();
            case REVOKED:
                if (f.timestampTime != null && f.timestampTime.before(r.revokedAt)) {
                    return new Verdict(Indication.TOTAL_PASSED, null, Reason.VALID_REVOKED_AFTER_STAMP, r.revokedAt);
                }
                return f.timestampTime != null
                        ? new Verdict(Indication.TOTAL_FAILED, SubIndication.REVOKED, Reason.REVOKED_BEFORE_STAMP,
                                r.revokedAt)
                        : new Verdict(Indication.INDETERMINATE, SubIndication.REVOKED_NO_POE, Reason.REVOKED_NO_POE,
                                r.revokedAt);
            case UNKNOWN:
                return new Verdict(Indication.INDETERMINATE, SubIndication.CERTIFICATE_CHAIN_GENERAL_FAILURE,
                        Reason.STATUS_UNKNOWN, null);
            case UNTRUSTED:
                return new Verdict(Indication.INDETERMINATE, SubIndication.CERTIFICATE_CHAIN_GENERAL_FAILURE,
                        Reason.STATUS_UNTRUSTED, null);
            default:
                return new Verdict(Indication.INDETERMINATE, SubIndication.TRY_LATER, Reason.STATUS_UNAVAILABLE, null);
        }
    }

    /** The certificate's status by OCSP; a failure to get one is recorded, not raised. */
    private static Revocation ask(SignatureCertificateChain s) {
        Date asked = new Date();
        try {
            CertificateStatus st = s.checkMainCertificateStatus();
            if (st == null || st instanceof GoodStatus) return new Revocation(Revocation.State.GOOD, asked, null, -1, "");
            if (st instanceof RevokedStatus) {
                RevokedStatus r = (RevokedStatus) st;
                return new Revocation(Revocation.State.REVOKED, asked, r.getRevocationTime(), r.getRevocationReason(), "");
            }
            return new Revocation(Revocation.State.UNKNOWN, asked, null, -1, "");
        } catch (BadFormatException e) {
            return new Revocation(Revocation.State.UNTRUSTED, asked, null, -1, String.valueOf(e.getMessage()));
        } catch (Exception e) {
            return new Revocation(Revocation.State.UNAVAILABLE, asked, null, -1, String.valueOf(e.getMessage()));
        }
    }

    private static final class Verdict {
        final Indication indication;
        final SubIndication sub;
        final Reason reason;
        final Date date;

        Verdict(Indication indication, SubIndication sub, Reason reason, Date date) {
            this.indication = indication;
            this.sub = sub;
            this.reason = reason;
            this.date = date;
        }

        static Verdict passed() {
            return new Verdict(Indication.TOTAL_PASSED, null, Reason.VALID, null);
        }
    }
}
