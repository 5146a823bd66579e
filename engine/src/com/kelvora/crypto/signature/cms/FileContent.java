package com.kelvora.crypto.signature.cms;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;

/**
 * A document read in place. Its size and modification time are noted when it is taken:
 * a document changed in between (for example overwritten by the output) is refused rather
 * than signed or written in its new state.
 */
public final class FileContent implements ContentSource {
    private final Path path;
    private final long size;
    private final FileTime modified;

    public FileContent(Path path) throws IOException {
        BasicFileAttributes attrs;
        try {
            attrs = Files.readAttributes(path, BasicFileAttributes.class);
        } catch (NoSuchFileException | java.nio.file.AccessDeniedException e) {
            throw new java.io.FileNotFoundException(path + " (cannot be opened)");
        }
        if (!attrs.isRegularFile()) throw new java.io.FileNotFoundException(path + " (not a file)");
        this.path = path;
        this.size = attrs.size();
        this.modified = attrs.lastModifiedTime();
    }

    public Path path() {
        return path;
    }

    @Override
    public long length() {
        return size;
    }

    @Override
    public InputStream open() throws IOException {
        BasicFileAttributes attrs = Files.readAttributes(path, BasicFileAttributes.class);
        if (attrs.size() != size || !attrs.lastModifiedTime().equals(modified)) {
            throw new IOException("the document changed since it was opened: " + path);
        }
        return Files.newInputStream(path);
    }

    @Override
    public void release() {}
}
