package com.kelvora.crypto.signature.cms;

import java.io.ByteArrayOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import org.bouncycastle.cms.CMSException;

/**
 * A forward-only reader of DER/BER type-length-value headers (X.690 8.1) that counts its
 * position, so definite-length containers can be closed without reading them whole. Lengths
 * up to 2^63 are accepted: a large document's content may pass 4 GiB.
 */
final class TlvInput {
    static final int EOC = 0;

    /** One header: the identifier octet, the length (-1 for indefinite) and the raw octets. */
    static final class Header {
        final int tag;
        final long length;
        final byte[] raw;

        Header(int tag, long length, byte[] raw) {
            this.tag = tag;
            this.length = length;
            this.raw = raw;
        }

        boolean isEndOfContents() {
            return tag == EOC && length == 0;
        }

        boolean isConstructed() {
            return (tag & 0x20) != 0;
        }
    }

    private static final int MAX_DEPTH = 64;
    private final InputStream in;
    private long position;

    TlvInput(InputStream in) {
        this.in = in;
    }

    long position() {
        return position;
    }

    private int readByte() throws IOException {
        int b = in.read();
        if (b < 0) throw new EOFException("structure ends early");
        position++;
        return b;
    }

    Header readHeader() throws IOException, CMSException {
        ByteArrayOutputStream raw = new ByteArrayOutputStream(12);
        int tag = readByte();
        raw.write(tag);
        if ((tag & 0x1f) == 0x1f) {
            // X.690 8.1.2.4: high tag numbers continue while bit 8 is set.
            int b;
            int count = 0;
            do {
                b = readByte();
                raw.write(b);
                if (++count > 4) throw new CMSException("tag number too large");
            } while ((b & 0x80) != 0);
            tag = 0x1f | (tag & 0xe0);
        }
        int first = readByte();
        raw.write(first);
        long length;
        if (first < 0x80) {
            length = first;
        } else if (first == 0x80) {
            if ((raw.toByteArray()[0] & 0x20) == 0) throw new CMSException("indefinite length on a primitive");
            length = -1;
        } else {
            int count = first & 0x7f;
            if (count > 8) throw new CMSException("length field too long");
            length = 0;
            for (int i = 0; i < count; i++) {
                int b = readByte();
                raw.write(b);
                length = (length << 8) | b;
            }
            if (length < 0) throw new CMSException("length out of range");
        }
        return new Header(tag, length, raw.toByteArray());
    }

    Header expect(int tag, String what) throws IOException, CMSException {
        Header h = readHeader();
        if (h.tag != tag) throw new CMSException("not CMS signed data: " + what + " expected");
        return h;
    }

    void expectEndOfContents() throws IOException, CMSException {
        if (!readHeader().isEndOfContents()) throw new CMSException("end of contents expected");
    }

    byte[] readBody(Header h, long limit) throws IOException, CMSException {
        if (h.length < 0 || h.length > limit) throw new CMSException("element too large");
        byte[] body = new byte[(int) h.length];
        int done = 0;
        while (done < body.length) {
            int n = in.read(body, done, body.length - done);
            if (n < 0) throw new EOFException("structure ends early");
            done += n;
        }
        position += body.length;
        return body;
    }

    /** The whole encoding of the element whose header was read, at most limit octets. */
    byte[] readElement(Header h, long limit) throws IOException, CMSException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        copyElement(h, out, limit, 0);
        return out.toByteArray();
    }

    private void copyElement(Header h, ByteArrayOutputStream out, long limit, int depth)
            throws IOException, CMSException {
        if (depth > MAX_DEPTH) throw new CMSException("nesting too deep");
        out.write(h.raw);
        if (h.length >= 0) {
            out.write(readBody(h, limit - out.size()));
        } else {
            while (true) {
                Header child = readHeader();
                if (child.isEndOfContents()) {
                    out.write(child.raw);
                    break;
                }
                copyElement(child, out, limit, depth + 1);
                if (out.size() > limit) throw new CMSException("element too large");
            }
        }
    }

    /**
     * Copies the octets of an OCTET STRING, primitive or constructed (BER chunks, X.690 8.7.3),
     * to the sink without holding them. Returns the number of content octets.
     */
    long copyOctets(Header h, OutputStream sink, byte[] buffer) throws IOException, CMSException {
        return copyOctets(h, sink, buffer, 0);
    }

    private long copyOctets(Header h, OutputStream sink, byte[] buffer, int depth) throws IOException, CMSException {
        if (depth > MAX_DEPTH) throw new CMSException("nesting too deep");
        if ((h.tag & 0xdf) != 0x04) throw new CMSException("OCTET STRING expected");
        if (!h.isConstructed()) {
            long remaining = h.length;
            while (remaining > 0) {
                int n = in.read(buffer, 0, (int) Math.min(buffer.length, remaining));
                if (n < 0) throw new EOFException("content ends early");
                position += n;
                remaining -= n;
                sink.write(buffer, 0, n);
            }
            return h.length;
        }
        long total = 0;
        long end = h.length >= 0 ? position + h.length : -1;
        while (end < 0 || position < end) {
            Header child = readHeader();
            if (child.isEndOfContents()) {
                if (end >= 0) throw new CMSException("unexpected end of contents");
                break;
            }
            total += copyOctets(child, sink, buffer, depth + 1);
        }
        if (end >= 0 && position != end) throw new CMSException("OCTET STRING length mismatch");
        return total;
    }
}
