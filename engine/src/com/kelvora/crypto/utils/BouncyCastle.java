package com.kelvora.crypto.utils;

import java.security.Provider;

/**
 * One Bouncy Castle provider for the engine, used by instance: nothing is registered
 * JVM-wide. Made on first use, since building it costs a noticeable start-up time.
 */
public final class BouncyCastle {
    private static final class Holder {
        static final Provider PROVIDER = new org.bouncycastle.jce.provider.BouncyCastleProvider();
    }

    private BouncyCastle() {}

    public static Provider provider() {
        return Holder.PROVIDER;
    }
}
