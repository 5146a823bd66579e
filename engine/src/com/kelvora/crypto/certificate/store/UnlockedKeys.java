package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.FileStamp;
import java.io.IOException;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.crypto.Mac;
import javax.crypto.spec.SecretKeySpec;

/**
 * PKCS#12 files this process has opened with the right password, so a key used for document
 * after document pays the password derivation once, not at every store opening and signature.
 *
 * An entry holds for the exact bytes of the file and the exact password that opened them,
 * so a changed password, a replaced or a removed file applies at once, also when another
 * process changed it. The file is read and compared by digest at every use, unless the file
 * system's stamp of it (FileStamp: size, times, inode) is the one noted when those bytes were
 * read and the file had last changed well before: then the bytes are known without reading
 * them. The password is not kept: only its HMAC under a random key of the entry, compared in
 * constant time. Wrong passwords are never remembered; they pay the full derivation every time.
 */
public final class UnlockedKeys {
    /** Files kept open at a time; a signing host uses one or two. */
    private static final int CAPACITY = 16;
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final ThreadLocal<Mac> HMAC = ThreadLocal.withInitial(() -> {
        try {
            return Mac.getInstance("HmacSHA256");
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("HMAC-SHA-256 missing from the JDK", e);
        }
    });
    private static final Map<Path, Entry> ENTRIES = new LinkedHashMap<>(CAPACITY, 0.75f, true) {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Path, Entry> eldest) {
            return size() > CAPACITY;
        }
    };

    private UnlockedKeys() {}

    /** Reads the file and opens it with the password, as Pkcs12Codec.read does. */
    public static Pkcs12Content open(Path file, char[] password)
            throws IOException, BadFormatException, UnrecoverableKeyException {
        if (password == null) return Pkcs12Codec.read(Pkcs12FileSource.readBytes(file), null);
        Path name = file.toAbsolutePath().normalize();
        Entry known;
        synchronized (ENTRIES) {
            known = ENTRIES.get(name);
        }
        // Taken before the bytes are read: a change after it shows in the next stamp.
        FileStamp stamp = FileStamp.of(file);
        long readAt = System.currentTimeMillis();
        if (known != null && stamp != null && known.unchangedAt(stamp) && known.samePassword(password)) {
            return known.copy();
        }
        byte[] bytes = Pkcs12FileSource.readBytes(file);
        byte[] digest = sha256(bytes);
        if (known != null && known.opens(digest, password)) {
            known.note(stamp, readAt);
            return known.copy();
        }
        Pkcs12Content content = Pkcs12Codec.read(bytes, password);
        if (content.key != null) {
            Entry entry = new Entry(digest, password, content);
            entry.note(stamp, readAt);
            synchronized (ENTRIES) {
                ENTRIES.put(name, entry);
            }
        }
        return content;
    }

    /** Drops what is known of a file whose key was re-encrypted or removed. */
    public static void forget(Path file) {
        synchronized (ENTRIES) {
            ENTRIES.remove(file.toAbsolutePath().normalize());
        }
    }

    private static final class Entry {
        final byte[] fileDigest;
        final byte[] macKey = new byte[32];
        final byte[] passwordMac;
        final Pkcs12Content content;
        /** The file's stamp when its bytes were last seen to be these; null when not usable. */
        private FileStamp stamp;

        Entry(byte[] fileDigest, char[] password, Pkcs12Content content) {
            this.fileDigest = fileDigest;
            RANDOM.nextBytes(macKey);
            this.passwordMac = mac(macKey, password);
            this.content = content;
        }

        boolean opens(byte[] digest, char[] password) {
            boolean sameFile = MessageDigest.isEqual(fileDigest, digest);
            return sameFile & samePassword(password);
        }

        boolean samePassword(char[] password) {
            return MessageDigest.isEqual(passwordMac, mac(macKey, password));
        }

        /** The file, stamped before its bytes were read at readAt, holds this entry's bytes. */
        synchronized void note(FileStamp taken, long readAt) {
            stamp = taken != null && taken.settledBefore(readAt) ? taken : null;
        }

        synchronized boolean unchangedAt(FileStamp now) {
            return stamp != null && stamp.equals(now);
        }

        Pkcs12Content copy() {
            return new Pkcs12Content(content.chain.clone(), content.key);
        }
    }

    /** HMAC-SHA-256 over the password's UTF-16 code units, so no two passwords share an input. */
    private static byte[] mac(byte[] key, char[] password) {
        byte[] units = new byte[password.length * 2];
        try {
            for (int i = 0; i < password.length; i++) {
                units[2 * i] = (byte) (password[i] >> 8);
                units[2 * i + 1] = (byte) password[i];
            }
            Mac mac = HMAC.get();
            mac.init(new SecretKeySpec(key, "HmacSHA256"));
            return mac.doFinal(units);
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("HMAC-SHA-256 missing from the JDK", e);
        } finally {
            Arrays.fill(units, (byte) 0);
        }
    }

    private static byte[] sha256(byte[] bytes) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(bytes);
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("SHA-256 missing from the JDK", e);
        }
    }
}
