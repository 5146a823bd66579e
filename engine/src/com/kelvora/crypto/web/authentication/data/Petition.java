package com.kelvora.crypto.web.authentication.data;

/** A web authentication request. The engine runs no authentication server, so none is ever made. */
public final class Petition {
    private Petition() {}
}
