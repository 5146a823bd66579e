package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;

/**
 * A key kept in a PKCS#12 file, read afresh at each use so a changed password applies at once;
 * the password derivation is paid once per file and password (UnlockedKeys).
 */
public final class Pkcs12FileSource implements KeySource {
    /** Bound for a PKCS#12 file; real ones are a few kilobytes. */
    static final long MAX_SIZE = 4L << 20;

    private final Path file;

    public Pkcs12FileSource(Path file) {
        this.file = file;
    }

    public static byte[] readBytes(Path file) throws IOException, BadFormatException {
        try {
            if (Files.size(file) > MAX_SIZE) throw new BadFormatException("too large for a PKCS#12 file: " + file);
            return Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw new FileNotFoundException(file + " (no such file)");
        }
    }

    @Override
    public Pkcs12Content open(char[] password) throws UnrecoverableKeyException, BadFormatException, IOException {
        return UnlockedKeys.open(file, password == null ? new char[0] : password);
    }

    @Override
    public Path file() {
        return file;
    }
}
