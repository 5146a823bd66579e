package com.kelvora.crypto.signature.cms;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;

/**
 * Content behind a file stream that the caller opened and keeps open (the bridge hands
 * detached contents over as FileInputStreams and does not close them). It is read again by
 * position, so a large detached document is never copied; a file whose size changed is
 * refused.
 */
public final class ChannelContent implements ContentSource {
    private final FileInputStream stream;
    private final FileChannel channel;
    private final long start;
    private final long size;

    private ChannelContent(FileInputStream stream, long start, long size) {
        this.stream = stream;
        this.channel = stream.getChannel();
        this.start = start;
        this.size = size;
    }

    /** The rest of the stream's file from its current position, or null when it is no regular file. */
    public static ChannelContent of(InputStream in) {
        if (!(in instanceof FileInputStream)) return null;
        try {
            FileInputStream f = (FileInputStream) in;
            FileChannel ch = f.getChannel();
            long start = ch.position();
            long size = ch.size();
            if (size < start) return null;
            return new ChannelContent(f, start, size - start);
        } catch (IOException e) {
            return null;
        }
    }

    @Override
    public long length() {
        return size;
    }

    @Override
    public InputStream open() throws IOException {
        if (!channel.isOpen() || channel.size() != start + size) {
            throw new IOException("the document changed or was closed since it was opened");
        }
        return new InputStream() {
            private long offset = start;
            private final long end = start + size;

            @Override
            public int read() throws IOException {
                byte[] one = new byte[1];
                return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
            }

            @Override
            public int read(byte[] b, int off, int len) throws IOException {
                if (offset >= end) return -1;
                int n = channel.read(ByteBuffer.wrap(b, off, (int) Math.min(len, end - offset)), offset);
                if (n < 0) return -1;
                offset += n;
                return n;
            }
        };
    }

    @Override
    public void release() {
        // The stream belongs to the caller.
    }

    FileInputStream stream() {
        return stream;
    }
}
