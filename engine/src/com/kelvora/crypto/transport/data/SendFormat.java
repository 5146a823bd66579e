package com.kelvora.crypto.transport.data;

import java.util.Locale;

/**
 * How a signed file travels in the body of an HTTP POST:
 *  - RAW ("raw", also the empty text): the signed file itself, as
 *    application/pkcs7-mime; smime-type=signed-data;
 *  - BASE64 ("base64"): its Base64 text (RFC 4648 4, one line), as text/plain;
 *  - MULTIPART ("multipart"): an HTML form upload (RFC 7578) with the part "file" holding the
 *    signed file and the part "name" its file name.
 */
public enum SendFormat {
    RAW, BASE64, MULTIPART;

    /** The format a text names (case ignored); unknown names are refused. */
    public static SendFormat named(String name) {
        String n = name == null ? "" : name.trim().toLowerCase(Locale.ROOT);
        switch (n) {
            case "":
            case "raw":
                return RAW;
            case "base64":
                return BASE64;
            case "multipart":
                return MULTIPART;
            default:
                throw new IllegalArgumentException("unknown send format: " + name);
        }
    }
}
