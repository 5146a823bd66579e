package com.kelvora.crypto.cipher.server;

import java.security.Provider;
import java.security.Security;
import com.kelvora.crypto.utils.BouncyCastle;

/**
 * The providers of the cipher operations, used by instance: nothing is registered JVM-wide.
 * Bouncy Castle handles the key exchange; the bulk AES work goes to the JDK's own provider,
 * whose AES uses the processor's instructions and is several times faster on big files.
 */
final class CipherProvider {
    static final Provider BC = BouncyCastle.provider();
    static final Provider CONTENT = Security.getProvider("SunJCE") != null ? Security.getProvider("SunJCE") : BouncyCastle.provider();

    private CipherProvider() {}
}
