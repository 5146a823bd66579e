package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;

/** Where a chain's private key lives; it is opened only with the chain's password. */
public interface KeySource {
    Pkcs12Content open(char[] password) throws UnrecoverableKeyException, BadFormatException, IOException;

    /** The PKCS#12 file that holds the key. */
    Path file();
}
