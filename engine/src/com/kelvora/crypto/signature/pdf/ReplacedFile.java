package com.kelvora.crypto.signature.pdf;

import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.channels.Channels;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Set;

/**
 * A file written beside its target and renamed over it only when complete, so the target
 * is either untouched or whole. Until commit() the new bytes live in a hidden temporary
 * file of the target's folder (a rename within one folder is atomic); close() without a
 * commit removes it.
 */
final class ReplacedFile implements AutoCloseable {
    private final Path target;
    private final Path temp;
    private final FileChannel channel;
    private final OutputStream out;
    private boolean committed;

    ReplacedFile(Path target) throws IOException {
        this.target = target.toAbsolutePath().normalize();
        Path folder = this.target.getParent();
        if (folder == null || !Files.isDirectory(folder)) {
            throw new FileNotFoundException("no folder for " + this.target);
        }
        temp = Files.createTempFile(folder, "." + this.target.getFileName(), ".tmp");
        try {
            channel = FileChannel.open(temp, StandardOpenOption.WRITE, StandardOpenOption.TRUNCATE_EXISTING);
        } catch (IOException e) {
            Files.deleteIfExists(temp);
            throw e;
        }
        out = Channels.newOutputStream(channel);
    }

    OutputStream stream() {
        return out;
    }

    /** Syncs the new file, gives it the target's permissions (or the usual ones) and renames it. */
    void commit() throws IOException {
        out.flush();
        channel.force(true);
        channel.close();
        try {
            Set<PosixFilePermission> mode = Files.exists(target)
                    ? Files.getPosixFilePermissions(target)
                    : PosixFilePermissions.fromString("rw-r--r--");
            Files.setPosixFilePermissions(temp, mode);
        } catch (UnsupportedOperationException e) {
            // not a POSIX file system: the temporary file's own permissions stay
        }
        try {
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(temp, target, StandardCopyOption.REPLACE_EXISTING);
        }
        committed = true;
    }

    @Override
    public void close() throws IOException {
        if (committed) return;
        try {
            channel.close();
        } finally {
            Files.deleteIfExists(temp);
        }
    }
}
