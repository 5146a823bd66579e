package com.kelvora.crypto.signature.cms;

import static org.junit.Assert.assertEquals;

import java.io.ByteArrayInputStream;
import org.junit.Test;

/** Definite lengths past 2 and 4 GiB: a large document's content is one OCTET STRING. */
public class TlvLengthTest {
    private static final long[] LENGTHS = {
        0, 1, 127, 128, 255, 256, 65535, 65536, (1L << 31) - 1, 1L << 31, (1L << 32) + 5, 1L << 40, Long.MAX_VALUE,
    };

    @Test
    public void headersReadBackAsWritten() throws Exception {
        for (long length : LENGTHS) {
            byte[] header = CmsStreamWriter.header(0x04, length);
            TlvInput in = new TlvInput(new ByteArrayInputStream(header));
            TlvInput.Header h = in.readHeader();
            assertEquals("length " + length, length, h.length);
            assertEquals("tag for " + length, 0x04, h.tag);
            assertEquals("consumed for " + length, header.length, in.position());
        }
    }
}
