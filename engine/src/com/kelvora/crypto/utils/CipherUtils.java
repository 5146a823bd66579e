package com.kelvora.crypto.utils;

import java.io.BufferedInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.security.Provider;
import org.bouncycastle.cms.CMSEnvelopedDataParser;
import org.bouncycastle.cms.CMSException;
import org.bouncycastle.cms.PasswordRecipient;
import org.bouncycastle.cms.PasswordRecipientInformation;
import org.bouncycastle.cms.RecipientInformation;
import org.bouncycastle.cms.jcajce.JcePasswordEnvelopedRecipient;

/**
 * Password envelopes: CMS EnvelopedData whose content key is wrapped for a password
 * (RFC 3211 password recipient info, key derived with PBKDF2 from the password's UTF-8
 * bytes, as OpenSSL's "cms -pwri_password" does). The registration office's request files
 * are such envelopes, keyed by a text built from the subscriber's account.
 */
public final class CipherUtils {
    private CipherUtils() {}

    /**
     * Decrypts the envelope in the file inPath into outPath. False when the file is not a
     * password envelope or the key does not open it; then no output file is left. The output
     * is written beside its final name and renamed into place, streamed, never held in memory.
     * An input that cannot be read or an output that cannot be written raises IOException.
     */
    public static boolean decrypt(String key, String inPath, String outPath) throws IOException {
        if (key == null || inPath == null || outPath == null) return false;
        Path in = Paths.get(inPath);
        Path out = Paths.get(outPath).toAbsolutePath();
        if (!Files.isRegularFile(in)) throw new NoSuchFileException(inPath);
        Path dir = out.getParent();
        Path temp = Files.createTempFile(dir, ".decrypt-", ".tmp");
        boolean done = false;
        try (InputStream raw = new BufferedInputStream(Files.newInputStream(in), 1 << 16)) {
            if (!openInto(key.toCharArray(), raw, temp)) return false;
            try {
                Files.move(temp, out, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temp, out, StandardCopyOption.REPLACE_EXISTING);
            }
            done = true;
            return true;
        } finally {
            if (!done) Files.deleteIfExists(temp);
        }
    }

    private static boolean openInto(char[] key, InputStream raw, Path target) throws IOException {
        InputStream content;
        try {
            CMSEnvelopedDataParser parser = new CMSEnvelopedDataParser(raw);
            content = null;
            for (RecipientInformation r : parser.getRecipientInfos().getRecipients()) {
                if (!(r instanceof PasswordRecipientInformation)) continue;
                JcePasswordEnvelopedRecipient recipient = new JcePasswordEnvelopedRecipient(key);
                recipient.setPasswordConversionScheme(PasswordRecipient.PKCS5_SCHEME2_UTF8);
                recipient.setProvider(BouncyCastle.provider());
                content = r.getContentStream(recipient).getContentStream();
                break;
            }
        } catch (CMSException | IOException | RuntimeException e) {
            // not an envelope, or a key that does not unwrap its content key
            return false;
        }
        if (content == null) return false;
        // Reading failures are the envelope's (a wrong key shows as bad padding at the end,
        // a cut file as a premature end); writing failures are ours and are raised.
        byte[] buffer = new byte[1 << 16];
        boolean complete = false;
        try (OutputStream sink = Files.newOutputStream(target)) {
            while (true) {
                int n;
                try {
                    n = content.read(buffer);
                } catch (IOException | RuntimeException e) {
                    return false;
                }
                if (n < 0) break;
                sink.write(buffer, 0, n);
            }
            // Closing finishes the decryption: the last block's padding is checked here.
            try {
                content.close();
                complete = true;
            } catch (IOException | RuntimeException e) {
                return false;
            }
            return true;
        } finally {
            if (!complete) {
                try {
                    content.close();
                } catch (IOException | RuntimeException e) {
                    // the envelope is refused already
                }
            }
        }
    }
}
