package com.kelvora.crypto.signature.cms;

import java.io.IOException;
import java.io.OutputStream;
import java.security.MessageDigest;
import java.util.HashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;

/** Hashes what passes through it with several algorithms, optionally copying it on. */
public final class DigestingStream extends OutputStream {
    private final Map<ASN1ObjectIdentifier, MessageDigest> digests = new HashMap<>();
    private final OutputStream next;

    public DigestingStream(Iterable<ASN1ObjectIdentifier> algorithms, OutputStream next) {
        for (ASN1ObjectIdentifier oid : algorithms) {
            MessageDigest md = DigestAlgorithms.create(oid);
            if (md != null) digests.put(oid, md);
        }
        this.next = next;
    }

    @Override
    public void write(int b) throws IOException {
        write(new byte[] {(byte) b}, 0, 1);
    }

    @Override
    public void write(byte[] b, int off, int len) throws IOException {
        for (MessageDigest md : digests.values()) md.update(b, off, len);
        if (next != null) next.write(b, off, len);
    }

    @Override
    public void close() throws IOException {
        if (next != null) next.close();
    }

    public Map<ASN1ObjectIdentifier, byte[]> results() {
        Map<ASN1ObjectIdentifier, byte[]> out = new HashMap<>();
        for (Map.Entry<ASN1ObjectIdentifier, MessageDigest> e : digests.entrySet()) {
            out.put(e.getKey(), e.getValue().digest());
        }
        return out;
    }
}
