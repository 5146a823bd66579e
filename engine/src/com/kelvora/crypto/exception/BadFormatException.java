package com.kelvora.crypto.exception;

/** Raised by the engine; the bridge tells this class apart by name. */
public class BadFormatException extends Exception {
    private static final long serialVersionUID = 1L;

    public BadFormatException(String message) {
        super(message);
    }

    public BadFormatException(String message, Throwable cause) {
        super(message, cause);
    }
}
