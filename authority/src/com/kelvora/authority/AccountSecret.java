package com.kelvora.authority;

import java.security.SecureRandom;
import java.util.Base64;
import javax.crypto.SecretKeyFactory;
import javax.crypto.spec.PBEKeySpec;

/** Account passwords and security answers are kept only as salted PBKDF2-HMAC-SHA-256 hashes. */
final class AccountSecret {
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final int ITERATIONS = 60000;

    private AccountSecret() {}

    /** "pbkdf2-sha256$ITERATIONS$SALT$HASH" (Base64); an empty secret stays empty. */
    static String hash(String secret) {
        if (secret == null || secret.isEmpty()) return "";
        byte[] salt = new byte[16];
        RANDOM.nextBytes(salt);
        try {
            PBEKeySpec spec = new PBEKeySpec(secret.toCharArray(), salt, ITERATIONS, 256);
            byte[] h = SecretKeyFactory.getInstance("PBKDF2WithHmacSHA256").generateSecret(spec).getEncoded();
            spec.clearPassword();
            Base64.Encoder b = Base64.getEncoder();
            return "pbkdf2-sha256$" + ITERATIONS + "$" + b.encodeToString(salt) + "$" + b.encodeToString(h);
        } catch (java.security.GeneralSecurityException e) {
            throw new IllegalStateException("PBKDF2 missing from the JDK", e);
        }
    }
}
