package com.kelvora.crypto.exception;

/** Raised by the engine; the bridge tells this class apart by name. */
public class AuthorizationException extends Exception {
    private static final long serialVersionUID = 1L;

    public AuthorizationException(String message) {
        super(message);
    }

    public AuthorizationException(String message, Throwable cause) {
        super(message, cause);
    }
}
