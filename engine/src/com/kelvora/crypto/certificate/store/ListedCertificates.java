package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.FileStamp;
import java.io.IOException;
import java.nio.file.Path;
import java.security.UnrecoverableKeyException;
import java.util.HashMap;
import java.util.Map;

/**
 * The certificates of a store folder's PKCS#12 files as listed without passwords, for one
 * store: a host that signs with a store certificate lists the store for every document, so
 * a file is parsed again only when it changed. What was parsed is reused while the file's
 * stamp is the one taken before its bytes were read and the file had last changed well
 * before (FileStamp); entries of files no longer listed are dropped.
 */
public final class ListedCertificates {
    private final Map<Path, Entry> entries = new HashMap<>();

    private static final class Entry {
        final FileStamp stamp;
        final Pkcs12Content content;

        Entry(FileStamp stamp, Pkcs12Content content) {
            this.stamp = stamp;
            this.content = content;
        }
    }

    /** The file's certificates, as Pkcs12Codec.read(bytes, null) gives them. */
    public Pkcs12Content read(Path file) throws IOException, BadFormatException, UnrecoverableKeyException {
        FileStamp stamp = FileStamp.of(file);
        long readAt = System.currentTimeMillis();
        synchronized (entries) {
            Entry known = entries.get(file);
            if (known != null && stamp != null && known.stamp.equals(stamp)) return copy(known.content);
        }
        Pkcs12Content content = Pkcs12Codec.read(Pkcs12FileSource.readBytes(file), null);
        synchronized (entries) {
            if (stamp != null && stamp.settledBefore(readAt)) entries.put(file, new Entry(stamp, content));
            else entries.remove(file);
        }
        return copy(content);
    }

    /** Forgets the files not in the current listing. */
    public void keepOnly(java.util.Collection<Path> listed) {
        synchronized (entries) {
            entries.keySet().retainAll(new java.util.HashSet<>(listed));
        }
    }

    private static Pkcs12Content copy(Pkcs12Content c) {
        return new Pkcs12Content(c.chain.clone(), c.key);
    }
}
