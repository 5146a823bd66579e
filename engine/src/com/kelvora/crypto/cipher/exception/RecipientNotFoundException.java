package com.kelvora.crypto.cipher.exception;

/** No recipient of an enveloped message matches the given key. */
public class RecipientNotFoundException extends Exception {
    private static final long serialVersionUID = 1L;

    public RecipientNotFoundException(String message) {
        super(message);
    }
}
