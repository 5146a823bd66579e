package com.kelvora.crypto.web.authentication;

/**
 * The web authentication service. The application only ever finishes it; the engine runs no
 * authentication server, so there is nothing to stop.
 */
public final class WebAuthenticationService {
    public void finish() {
        // Nothing listens for this service.
    }
}
