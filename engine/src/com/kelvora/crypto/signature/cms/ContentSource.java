package com.kelvora.crypto.signature.cms;

import java.io.IOException;
import java.io.InputStream;

/** The content of a signed document, readable as often as needed. */
public interface ContentSource {
    long length();

    InputStream open() throws IOException;

    /** Frees what the source holds (a spooled copy); the source is unusable afterwards. */
    void release();
}
