package com.kelvora.crypto.exception;

/** Raised by the engine; the bridge tells this class apart by name. */
public class CommunicationException extends java.io.IOException {
    private static final long serialVersionUID = 1L;

    public CommunicationException(String message) {
        super(message);
    }

    public CommunicationException(String message, Throwable cause) {
        super(message, cause);
    }
}
