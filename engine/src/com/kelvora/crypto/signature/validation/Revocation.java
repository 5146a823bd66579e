package com.kelvora.crypto.signature.validation;

import java.util.Date;

/** What the certificate's status answer said, and when it was asked. */
public final class Revocation {
    /** NOT_ASKED: the validation stopped before, or the caller did not want it asked. */
    public enum State {
        GOOD, REVOKED, UNKNOWN, UNAVAILABLE, UNTRUSTED, NOT_ASKED
    }

    public final State state;
    /** When the question was put; null when not asked. */
    public final Date askedAt;
    /** For a revoked certificate: when, and the CRLReason (-1 when none was given). */
    public final Date revokedAt;
    public final int reasonCode;
    /** Why no answer came, for people; empty otherwise. */
    public final String detail;

    Revocation(State state, Date askedAt, Date revokedAt, int reasonCode, String detail) {
        this.state = state;
        this.askedAt = askedAt;
        this.revokedAt = revokedAt;
        this.reasonCode = reasonCode;
        this.detail = detail == null ? "" : detail;
    }

    static Revocation notAsked() {
        return new Revocation(State.NOT_ASKED, null, null, -1, "");
    }

    /** The word reports use: good, revoked, unknown, unavailable or unchecked. */
    public String word() {
        switch (state) {
            case GOOD: return "good";
            case REVOKED: return "revoked";
            case UNKNOWN: return "unknown";
            case NOT_ASKED: return "unchecked";
            default: return "unavailable";
        }
    }
}
