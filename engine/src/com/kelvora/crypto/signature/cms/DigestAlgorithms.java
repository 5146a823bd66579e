package com.kelvora.crypto.signature.cms;

import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.asn1.oiw.OIWObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;

/**
 * Digest algorithms by object identifier. Hashing goes through the JDK's own providers,
 * whose SHA-2 uses the processor's SHA instructions where it has them.
 */
public final class DigestAlgorithms {
    public static final AlgorithmIdentifier SHA256 = new AlgorithmIdentifier(NISTObjectIdentifiers.id_sha256);

    private static final Map<ASN1ObjectIdentifier, String> NAMES = new HashMap<>();
    static {
        NAMES.put(OIWObjectIdentifiers.idSHA1, "SHA-1");
        NAMES.put(NISTObjectIdentifiers.id_sha224, "SHA-224");
        NAMES.put(NISTObjectIdentifiers.id_sha256, "SHA-256");
        NAMES.put(NISTObjectIdentifiers.id_sha384, "SHA-384");
        NAMES.put(NISTObjectIdentifiers.id_sha512, "SHA-512");
        NAMES.put(NISTObjectIdentifiers.id_sha3_256, "SHA3-256");
        NAMES.put(NISTObjectIdentifiers.id_sha3_384, "SHA3-384");
        NAMES.put(NISTObjectIdentifiers.id_sha3_512, "SHA3-512");
        NAMES.put(PKCSObjectIdentifiers.md5, "MD5");
    }

    private DigestAlgorithms() {}

    /** A new digest for the algorithm, or null when we do not know it. */
    public static MessageDigest create(ASN1ObjectIdentifier oid) {
        String name = NAMES.get(oid);
        if (name == null) return null;
        try {
            return MessageDigest.getInstance(name);
        } catch (NoSuchAlgorithmException e) {
            return null;
        }
    }
}
