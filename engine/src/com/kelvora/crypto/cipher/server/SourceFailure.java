package com.kelvora.crypto.cipher.server;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * Marks a failure of the caller's input stream, so that it can be told apart from the parser's
 * complaints about the data, which Bouncy Castle also raises as IOException (or wraps).
 */
final class SourceFailure extends IOException {
    private static final long serialVersionUID = 1L;

    SourceFailure(IOException cause) {
        super(cause.getMessage(), cause);
    }

    /** The caller's stream, its failures marked. */
    static InputStream marking(InputStream in) {
        return new FilterInputStream(in) {
            @Override
            public int read() throws IOException {
                try {
                    return super.read();
                } catch (IOException e) {
                    throw new SourceFailure(e);
                }
            }

            @Override
            public int read(byte[] b, int off, int len) throws IOException {
                try {
                    return super.read(b, off, len);
                } catch (IOException e) {
                    throw new SourceFailure(e);
                }
            }

            @Override
            public long skip(long n) throws IOException {
                try {
                    return super.skip(n);
                } catch (IOException e) {
                    throw new SourceFailure(e);
                }
            }

            @Override
            public void close() {
                // The caller closes its own stream.
            }
        };
    }

    /** The caller's own IOException behind t, if t came from the caller's stream. */
    static IOException findIn(Throwable t) {
        for (Throwable c = t; c != null; c = c.getCause()) {
            if (c instanceof SourceFailure) return (IOException) c.getCause();
        }
        return null;
    }
}
