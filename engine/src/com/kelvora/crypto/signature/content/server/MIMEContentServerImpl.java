package com.kelvora.crypto.signature.content.server;

/**
 * The MIME content service. The bridge loads its class with the engine; nothing in the
 * application calls it, so it offers no operation.
 */
public final class MIMEContentServerImpl {
}
