package com.kelvora.crypto.certificate.store;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The local certificate store on disk: a folder with one PKCS#12 file per chain, named
 * "chain-NNNNNN.p12". The order of the store is the order of the names; a new chain gets
 * the next number, so adding or removing a chain never moves the others.
 * Files are written next to their final name and renamed over it, never half-written.
 */
public final class StoreFolder {
    private static final Pattern NAME = Pattern.compile("chain-(\\d{6,9})\\.p12");

    private final Path folder;

    public StoreFolder(Path folder) {
        this.folder = folder;
    }

    public Path folder() {
        return folder;
    }

    /** The chain files in store order; a missing folder is an empty store. */
    public List<Path> files() throws IOException {
        List<Path> files = new ArrayList<>();
        if (!Files.isDirectory(folder)) return files;
        try (DirectoryStream<Path> dir = Files.newDirectoryStream(folder, "*.p12")) {
            for (Path p : dir) {
                if (Files.isRegularFile(p)) files.add(p);
            }
        }
        Collections.sort(files, (a, b) -> a.getFileName().toString().compareTo(b.getFileName().toString()));
        return files;
    }

    /** Adds a PKCS#12 file as the last chain of the store; returns its path. */
    public synchronized Path add(byte[] pkcs12) throws IOException {
        Files.createDirectories(folder);
        int next = 1;
        for (Path p : files()) {
            Matcher m = NAME.matcher(p.getFileName().toString());
            if (m.matches()) next = Math.max(next, Integer.parseInt(m.group(1)) + 1);
        }
        Path target = folder.resolve(String.format("chain-%06d.p12", next));
        replace(target, pkcs12);
        return target;
    }

    public boolean contains(Path file) {
        Path parent = file.toAbsolutePath().normalize().getParent();
        return parent != null && parent.equals(folder.toAbsolutePath().normalize());
    }

    /** Writes bytes to a new file beside the target, syncs it, then renames it over the target. */
    public static void replace(Path target, byte[] bytes) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        Path temp = Files.createTempFile(dir, ".write-", ".tmp");
        try {
            try {
                Files.setPosixFilePermissions(temp, PosixFilePermissions.fromString("rw-------"));
            } catch (UnsupportedOperationException e) {
                // not a POSIX file system
            }
            try (FileChannel ch = FileChannel.open(temp, StandardOpenOption.WRITE);
                    OutputStream out = java.nio.channels.Channels.newOutputStream(ch)) {
                out.write(bytes);
                out.flush();
                ch.force(true);
            }
            try {
                Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temp, target, StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            Files.deleteIfExists(temp);
        }
    }
}
