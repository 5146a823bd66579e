package com.kelvora.crypto.signature.content.data;

/**
 * MIME content as the MIME content service would hand it out. The bridge loads its class
 * with the engine; nothing in the application calls it, so it offers no operation.
 */
public final class MIMEContent {
    private MIMEContent() {}
}
