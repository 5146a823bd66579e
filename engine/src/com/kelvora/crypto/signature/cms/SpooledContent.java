package com.kelvora.crypto.signature.cms;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.lang.ref.Cleaner;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A private copy of content that arrived as a stream or inside a signed file. Small contents
 * stay in memory; larger ones go to a temporary file (owner-only) that is deleted when the
 * content is released or no longer reachable. The copy matters: a signed file is often
 * written back over the file it was read from, and the content must survive that.
 */
public final class SpooledContent implements ContentSource {
    private static final int MEMORY_LIMIT = 1 << 20;
    private static final Cleaner CLEANER = Cleaner.create();

    private final byte[] bytes;
    private final Path file;
    private final long length;
    private final Cleaner.Cleanable cleanable;

    private SpooledContent(byte[] bytes, Path file, long length) {
        this.bytes = bytes;
        this.file = file;
        this.length = length;
        this.cleanable = file == null ? null : CLEANER.register(this, new Deleter(file));
    }

    /** Collects written octets; close() then content() gives the source. */
    public static final class Writer extends OutputStream {
        private final Path folder;
        private ByteArrayOutputStream memory = new ByteArrayOutputStream();
        private Path file;
        private OutputStream disk;
        private long length;
        private boolean closed;

        public Writer(Path folder) {
            this.folder = folder;
        }

        @Override
        public void write(int b) throws IOException {
            write(new byte[] {(byte) b}, 0, 1);
        }

        @Override
        public void write(byte[] b, int off, int len) throws IOException {
            if (disk == null && memory.size() + (long) len > MEMORY_LIMIT) {
                Files.createDirectories(folder);
                file = Files.createTempFile(folder, "kelvora-content-", ".tmp");
                file.toFile().deleteOnExit();
                disk = Files.newOutputStream(file);
                memory.writeTo(disk);
                memory = null;
            }
            if (disk != null) disk.write(b, off, len);
            else memory.write(b, off, len);
            length += len;
        }

        @Override
        public void close() throws IOException {
            if (closed) return;
            closed = true;
            if (disk != null) disk.close();
        }

        public SpooledContent content() throws IOException {
            close();
            return new SpooledContent(memory == null ? null : memory.toByteArray(), file, length);
        }

        /** Drops a partial copy after a failure. */
        public void discard() {
            try {
                close();
                if (file != null) Files.deleteIfExists(file);
            } catch (IOException e) {
                // nothing more to do
            }
        }
    }

    @Override
    public long length() {
        return length;
    }

    @Override
    public InputStream open() throws IOException {
        if (bytes != null) return new ByteArrayInputStream(bytes);
        if (!Files.exists(file)) throw new IOException("content copy released");
        return Files.newInputStream(file);
    }

    @Override
    public void release() {
        if (cleanable != null) cleanable.clean();
    }

    private static final class Deleter implements Runnable {
        private final Path file;

        Deleter(Path file) {
            this.file = file;
        }

        @Override
        public void run() {
            try {
                Files.deleteIfExists(file);
            } catch (IOException e) {
                // deleteOnExit is the fallback
            }
        }
    }
}
