package com.kelvora.crypto.exception;

/** Raised by the engine; the bridge tells this class apart by name. */
public class RemoteSevereException extends Exception {
    private static final long serialVersionUID = 1L;

    public RemoteSevereException(String message) {
        super(message);
    }

    public RemoteSevereException(String message, Throwable cause) {
        super(message, cause);
    }
}
