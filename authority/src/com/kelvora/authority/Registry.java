package com.kelvora.authority;

import com.kelvora.crypto.utils.FileStamp;
import java.io.IOException;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Date;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * What the authority issued and revoked, kept in its data folder so every process that
 * opens the folder (the server and the command line) agrees: issued.txt holds one serial
 * (hexadecimal) a line; revoked.txt "serial epoch-milliseconds reason" a line. Files are
 * appended to on every change. The revocations are asked on every time-stamp and OCSP
 * request, so they are read again only when the file's stamp (FileStamp) changed.
 */
public final class Registry {
    /** A revocation as recorded: when and why (RFC 5280 5.3.1 CRLReason). */
    public static final class Revocation {
        public final Date time;
        public final int reason;

        Revocation(Date time, int reason) {
            this.time = time;
            this.reason = reason;
        }
    }

    private final Path issued;
    private final Path revoked;
    /** revoked.txt's stamp when revokedRead was read; null when it cannot be trusted. */
    private FileStamp revokedStamp;
    private Map<String, Revocation> revokedRead = Map.of();

    public Registry(Path data) {
        issued = data.resolve("issued.txt");
        revoked = data.resolve("revoked.txt");
    }

    public synchronized void recordIssued(BigInteger serial) throws IOException {
        append(issued, serial.toString(16) + "\n");
    }

    public synchronized boolean isIssued(BigInteger serial) throws IOException {
        if (!Files.exists(issued)) return false;
        Set<String> all = new HashSet<>(Files.readAllLines(issued, StandardCharsets.US_ASCII));
        return all.contains(serial.toString(16));
    }

    /** Revokes a certificate the authority issued; a second revocation keeps the first. */
    public synchronized Revocation revoke(BigInteger serial, Date time, int reason) throws IOException {
        if (!isIssued(serial)) throw new IllegalArgumentException("serial " + serial.toString(16) + " was not issued here");
        if (reason < 0 || reason > 10 || reason == 7) throw new IllegalArgumentException("reason must be a CRLReason (0-10, not 7)");
        Revocation known = revocation(serial);
        if (known != null) return known;
        // Whole seconds: OCSP carries GeneralizedTime without fractions from us.
        Date t = new Date(time.getTime() / 1000 * 1000);
        append(revoked, serial.toString(16) + " " + t.getTime() + " " + reason + "\n");
        return new Revocation(t, reason);
    }

    public synchronized Revocation revocation(BigInteger serial) throws IOException {
        return revocations().get(serial.toString(16));
    }

    private Map<String, Revocation> revocations() throws IOException {
        // Taken before the lines are read: a change after it shows in the next stamp.
        FileStamp stamp = FileStamp.of(revoked);
        long readAt = System.currentTimeMillis();
        if (stamp != null && stamp.equals(revokedStamp)) return revokedRead;
        revokedRead = readRevocations();
        revokedStamp = stamp != null && stamp.settledBefore(readAt) ? stamp : null;
        return revokedRead;
    }

    private Map<String, Revocation> readRevocations() throws IOException {
        Map<String, Revocation> out = new HashMap<>();
        if (!Files.exists(revoked)) return out;
        for (String line : Files.readAllLines(revoked, StandardCharsets.US_ASCII)) {
            String[] f = line.trim().split(" ");
            if (f.length != 3) continue;
            out.putIfAbsent(f[0], new Revocation(new Date(Long.parseLong(f[1])), Integer.parseInt(f[2])));
        }
        return out;
    }

    private static void append(Path file, String line) throws IOException {
        Files.write(file, line.getBytes(StandardCharsets.US_ASCII), StandardOpenOption.CREATE, StandardOpenOption.APPEND);
    }
}
