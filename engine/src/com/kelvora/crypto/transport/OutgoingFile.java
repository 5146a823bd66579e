package com.kelvora.crypto.transport;

import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.cms.SpooledContent;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.IOException;
import java.nio.file.Path;

/**
 * A signed document written out once (DER, content attached) before it is sent, so its
 * length is known up front and a document that cannot be written is never half sent.
 * Large documents spool to an owner-only temporary file, released after the send.
 */
final class OutgoingFile {
    final String name;
    final SpooledContent bytes;

    private OutgoingFile(String name, SpooledContent bytes) {
        this.name = name;
        this.bytes = bytes;
    }

    static OutgoingFile of(SignatureService service, SignedData data, Path tempFolder) throws IOException {
        if (data == null) throw new IOException("no signed document to send");
        SpooledContent.Writer out = new SpooledContent.Writer(tempFolder);
        try {
            service.saveSignedData(data, out);
            return new OutgoingFile(fileName(data), out.content());
        } catch (IOException | RuntimeException e) {
            out.discard();
            throw e;
        }
    }

    /** The content's name (its last path element) followed by ".slc". */
    static String fileName(SignedData data) {
        String n = data.getContentFileName();
        if (n != null) n = n.substring(Math.max(n.lastIndexOf('/'), n.lastIndexOf('\\')) + 1);
        if (n == null || n.isEmpty()) n = "document";
        return n + ".slc";
    }

    void release() {
        bytes.release();
    }
}
