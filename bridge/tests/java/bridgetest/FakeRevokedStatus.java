package bridgetest;

import java.util.Date;

/** Stands in for the engine's revoked status in the bridge tests: the same two getters. */
public class FakeRevokedStatus {
    private final Date time;
    private final int reason;

    public FakeRevokedStatus(long epochMillis, int reason) {
        this.time = new Date(epochMillis);
        this.reason = reason;
    }

    public Date getRevocationTime() {
        return time;
    }

    public int getRevocationReason() {
        return reason;
    }
}
