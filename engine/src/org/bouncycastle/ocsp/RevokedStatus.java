package org.bouncycastle.ocsp;

import java.util.Date;

/** A revoked certificate: when, and why (an RFC 5280 5.3.1 CRLReason, -1 when not given). */
public class RevokedStatus implements CertificateStatus {
    private final Date revocationTime;
    private final int reason;

    public RevokedStatus(Date revocationTime, int reason) {
        this.revocationTime = new Date(revocationTime.getTime());
        this.reason = reason;
    }

    public Date getRevocationTime() {
        return new Date(revocationTime.getTime());
    }

    public boolean hasRevocationReason() {
        return reason >= 0;
    }

    /** The reason code; -1 when the responder gave none. */
    public int getRevocationReason() {
        return reason;
    }
}
