package com.kelvora.crypto;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.cipher.CipherService;
import com.kelvora.crypto.cipher.exception.RecipientNotFoundException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.support.TestPki;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PipedInputStream;
import java.io.PipedOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.UnrecoverableKeyException;
import java.util.Arrays;
import java.util.Random;
import java.util.concurrent.atomic.AtomicReference;
import org.bouncycastle.cms.CMSException;
import org.junit.BeforeClass;
import org.junit.Test;

/** Encryption for certificate holders, judged by OpenSSL in both directions. */
public class CipherTest {
    private static TestPki pki;
    private static TestHome home;
    private static CipherService cipher;
    private static byte[] content;

    /** A recipient: its store chain and OpenSSL's files for it. */
    private static final class Holder {
        final String name;
        final PrivateKeyCertificateChain chain;
        final String password;

        Holder(String name, String password) throws Exception {
            this.name = name;
            this.password = password;
            this.chain = SignatureTest.open(pki.user(name, "/CN=" + name + " Cipher", password), password);
        }

        Path pem() {
            return pki.dir.resolve(name + ".pem");
        }

        Path key() {
            return pki.dir.resolve(name + ".key");
        }
    }

    private static Holder rsa;
    private static Holder ec;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("cipher-test-home");
        pki = TestPki.create(home.file("pki"));
        rsa = new Holder("ana-cipher", "ana-pw"); // "ana-" names get RSA keys
        ec = new Holder("eva-cipher", "eva-pw");
        // Every byte value, with CR/LF pairs a text-mode tool would alter; not a block multiple.
        content = new byte[200001];
        new Random(11).nextBytes(content);
        content[100] = '\r';
        content[101] = '\n';
        cipher = CryptoService.getCipherService();
    }

    private static byte[] encrypt(byte[] data, String name, CertificateChain... recipients) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        cipher.encrypt(new ByteArrayInputStream(data), name, recipients, out);
        return out.toByteArray();
    }

    private static String decrypt(byte[] envelope, Holder h, String password, ByteArrayOutputStream out)
            throws Exception {
        return cipher.decrypt(new ByteArrayInputStream(envelope), h.chain, password.toCharArray(), out);
    }

    @Test
    public void openSslDecryptsWhatWeEncryptAndWeReadItBack() throws Exception {
        for (Holder h : new Holder[] {rsa, ec}) {
            byte[] envelope = encrypt(content, "informe final.pdf", h.chain);
            Path in = home.file(h.name + ".p7m");
            Path out = home.file(h.name + ".openssl-out");
            Files.write(in, envelope);
            TestPki.run(pki.dir, "openssl", "cms", "-decrypt", "-binary", "-inform", "DER", "-in", in.toString(),
                    "-recip", h.pem().toString(), "-inkey", h.key().toString(), "-out", out.toString());
            assertArrayEquals(h.name, content, Files.readAllBytes(out));

            ByteArrayOutputStream ours = new ByteArrayOutputStream();
            assertEquals(h.name, "informe final.pdf", decrypt(envelope, h, h.password, ours));
            assertArrayEquals(h.name, content, ours.toByteArray());
        }
    }

    @Test
    public void weDecryptWhatOpenSslEncrypts() throws Exception {
        Path plain = home.file("openssl-plain.bin");
        Files.write(plain, content);
        for (Holder h : new Holder[] {rsa, ec}) {
            Path envelope = home.file(h.name + ".openssl.p7m");
            TestPki.run(pki.dir, "openssl", "cms", "-encrypt", "-binary", "-aes256", "-outform", "DER",
                    "-in", plain.toString(), "-out", envelope.toString(), h.pem().toString());
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            // OpenSSL records no file name.
            assertEquals(h.name, "", decrypt(Files.readAllBytes(envelope), h, h.password, out));
            assertArrayEquals(h.name, content, out.toByteArray());
        }
    }

    /** The name is the sender's; only its last path element comes back. */
    @Test
    public void recordedNamesComeBackAsTheirLastElement() throws Exception {
        String[][] cases = {
            {"año 2024.slc", "año 2024.slc"},
            {"../../home/user/.profile", ".profile"},
            {"C:\\dir\\x.bin", "x.bin"},
            {"dir/..", ""},
            {"", ""},
        };
        byte[] small = "short".getBytes();
        for (String[] c : cases) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            assertEquals(c[0], c[1], decrypt(encrypt(small, c[0], ec.chain), ec, ec.password, out));
            assertArrayEquals(c[0], small, out.toByteArray());
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        assertEquals("empty.txt", decrypt(encrypt(new byte[0], "empty.txt", rsa.chain), rsa, rsa.password, out));
        assertEquals(0, out.size());
    }

    @Test
    public void everyRecipientOfOneEnvelopeDecryptsIt() throws Exception {
        byte[] envelope = encrypt(content, "both.bin", rsa.chain, ec.chain);
        for (Holder h : new Holder[] {rsa, ec}) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            assertEquals(h.name, "both.bin", decrypt(envelope, h, h.password, out));
            assertArrayEquals(h.name, content, out.toByteArray());
        }
    }

    @Test
    public void theWrongHolderOrPasswordIsToldApartAndGetsNothing() throws Exception {
        byte[] forRsa = encrypt(content, "a.bin", rsa.chain);
        byte[] forEc = encrypt(content, "e.bin", ec.chain);
        final class Case {
            final String what;
            final byte[] envelope;
            final Holder holder;
            final String password;
            final Class<? extends Exception> expected;

            Case(String what, byte[] envelope, Holder holder, String password, Class<? extends Exception> expected) {
                this.what = what;
                this.envelope = envelope;
                this.holder = holder;
                this.password = password;
                this.expected = expected;
            }
        }
        Case[] cases = {
            new Case("RSA file, EC holder", forRsa, ec, ec.password, RecipientNotFoundException.class),
            new Case("EC file, RSA holder", forEc, rsa, rsa.password, RecipientNotFoundException.class),
            // Not ours: said so even when the password is also wrong.
            new Case("EC file, RSA holder, wrong password", forEc, rsa, "nope", RecipientNotFoundException.class),
            new Case("RSA wrong password", forRsa, rsa, "nope", UnrecoverableKeyException.class),
            new Case("EC wrong password", forEc, ec, "", UnrecoverableKeyException.class),
        };
        for (Case c : cases) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            try {
                decrypt(c.envelope, c.holder, c.password, out);
                fail(c.what + ": decrypted");
            } catch (Exception e) {
                assertEquals(c.what + ": " + e, c.expected, e.getClass());
            }
            assertEquals(c.what + ": wrote data", 0, out.size());
        }
    }

    @Test
    public void damagedOrForeignFilesAreBadFormat() throws Exception {
        byte[] envelope = encrypt(content, "d.bin", rsa.chain);
        // The ciphertext ends with the end-of-contents of its [0] and of EncryptedContentInfo,
        // right before the attributes [1]. Changing the last byte of the block before the last
        // changes the padding length byte (0x0f here) into an impossible one.
        int end = lastIndexOf(envelope, new byte[] {0, 0, 0, 0, (byte) 0xa1});
        assertTrue("ciphertext end not found", end > 17);
        byte[] lastBlockBroken = envelope.clone();
        lastBlockBroken[end - 17] ^= 0x5a;
        byte[][] inputs = {
            new byte[0],
            "not an envelope at all".getBytes(),
            Arrays.copyOf(envelope, envelope.length / 2),
            Arrays.copyOf(envelope, 40),
            Files.readAllBytes(pki.rootPem),
            lastBlockBroken,
        };
        for (int i = 0; i < inputs.length; i++) {
            try {
                decrypt(inputs[i], rsa, rsa.password, new ByteArrayOutputStream());
                fail("input " + i + " decrypted");
            } catch (BadFormatException expected) {
                // the file, not the stream, is at fault
            } catch (Exception e) {
                throw new AssertionError("input " + i + ": " + e, e);
            }
        }
    }

    private static int lastIndexOf(byte[] data, byte[] pattern) {
        for (int i = data.length - pattern.length; i >= 0; i--) {
            if (Arrays.equals(data, i, i + pattern.length, pattern, 0, pattern.length)) return i;
        }
        return -1;
    }

    @Test
    public void aFailingSourceStreamStaysAnIoFailure() throws Exception {
        byte[] envelope = encrypt(content, "s.bin", rsa.chain);
        for (int cut : new int[] {10, envelope.length / 2}) {
            InputStream failing = new InputStream() {
                int position;

                @Override
                public int read() throws IOException {
                    if (position >= cut) throw new IOException("disk gone");
                    return envelope[position++] & 0xff;
                }
            };
            try {
                cipher.decrypt(failing, rsa.chain, rsa.password.toCharArray(), new ByteArrayOutputStream());
                fail("decrypted from a failing stream");
            } catch (IOException e) {
                assertEquals("cut at " + cut, "disk gone", e.getMessage());
            }
        }
    }

    @Test
    public void unusableRecipientsAreRefusedBeforeWriting() throws Exception {
        CertificateChain[][] cases = {
            {},
            {new CertificateChain(null)},
            {rsa.chain, null},
        };
        for (CertificateChain[] recipients : cases) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            try {
                cipher.encrypt(new ByteArrayInputStream(content), "x", recipients, out);
                fail(recipients.length + " recipients: encrypted");
            } catch (CMSException expected) {
                assertEquals(0, out.size());
            }
        }
    }

    /** More than the test JVM's heap (-Xmx256M) streams through both directions. */
    @Test
    public void aLargeDocumentStreamsThroughInBoundedMemory() throws Exception {
        final long size = 300L << 20;
        PipedOutputStream sealedOut = new PipedOutputStream();
        PipedInputStream sealedIn = new PipedInputStream(sealedOut, 1 << 20);
        MessageDigest sent = MessageDigest.getInstance("SHA-256");
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread writer = new Thread(() -> {
            try (OutputStream o = sealedOut) {
                cipher.encrypt(new PatternStream(size, sent), "big.bin", new CertificateChain[] {ec.chain}, o);
            } catch (Throwable t) {
                failure.set(t);
            }
        });
        writer.start();
        MessageDigest received = MessageDigest.getInstance("SHA-256");
        long[] count = {0};
        OutputStream sink = new OutputStream() {
            @Override
            public void write(int b) {
                write(new byte[] {(byte) b}, 0, 1);
            }

            @Override
            public void write(byte[] b, int off, int len) {
                received.update(b, off, len);
                count[0] += len;
            }
        };
        String name = cipher.decrypt(sealedIn, ec.chain, ec.password.toCharArray(), sink);
        writer.join();
        if (failure.get() != null) throw new AssertionError(failure.get());
        assertEquals("big.bin", name);
        assertEquals(size, count[0]);
        assertTrue(MessageDigest.isEqual(sent.digest(), received.digest()));
    }

    /** A long, cheap, non-repeating-per-block byte stream that digests what it hands out. */
    private static final class PatternStream extends InputStream {
        private long left;
        private long counter;
        private final MessageDigest digest;

        PatternStream(long size, MessageDigest digest) {
            this.left = size;
            this.digest = digest;
        }

        @Override
        public int read() {
            byte[] one = new byte[1];
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
        }

        @Override
        public int read(byte[] b, int off, int len) {
            if (left == 0) return -1;
            int n = (int) Math.min(len, left);
            for (int i = 0; i < n; i++) b[off + i] = (byte) ((counter++ * 0x9E3779B1L) >>> 13);
            digest.update(b, off, n);
            left -= n;
            return n;
        }
    }
}
