package com.kelvora.crypto.web.identification.data;

import com.kelvora.crypto.web.server.WebRequest;

/**
 * A web page's request to know the user's certificate: the page waits for the answer (the
 * certificate identifier, or an empty text when the user declined) until the application
 * answers it or the wait times out.
 */
public final class Petition {
    private final WebRequest request;

    public Petition(WebRequest request) {
        this.request = request;
    }

    /** The origin of the page that asked (scheme://host[:port]). */
    public String getOrigin() {
        return request.origin();
    }

    /** True while the page still waits for its answer. */
    public boolean isWaiting() {
        return !request.isAnswered();
    }

    /** Sends the identifier to the page; false when it had its answer already (or stopped waiting). */
    public boolean answer(String identifier) {
        return request.answer(200, identifier == null ? "" : identifier);
    }

    /** Tells the page that nobody answered, with the status given; false when it had its answer. */
    public boolean abandon(int status, String reason) {
        return request.answer(status, reason);
    }
}
