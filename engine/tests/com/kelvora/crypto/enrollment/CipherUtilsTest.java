package com.kelvora.crypto.enrollment;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.support.TestHome;
import com.kelvora.crypto.utils.CipherUtils;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Request-file envelopes made by OpenSSL ("cms -encrypt -pwri_password") open with the same
 * key here and with no other; nothing is left behind when they do not.
 */
public class CipherUtilsTest {
    /** A key as the callers build it, with a character beyond ASCII (UTF-8 on both sides). */
    private static final String KEY = "KVL1jos\u00e9.luis#KVL#clave-8888";
    private static TestHome home;
    private static byte[] plain;
    private static Path envelope;

    @BeforeClass
    public static void setUp() throws Exception {
        home = TestHome.fresh("cipher-utils-test");
        plain = new byte[300_000];
        for (int i = 0; i < plain.length; i++) plain[i] = (byte) (i * 31 + 7);
        Files.write(home.file("plain.bin"), plain);
        envelope = home.file("request.sig");
        Process p = new ProcessBuilder("openssl", "cms", "-encrypt", "-binary", "-aes256", "-in", "plain.bin",
                "-outform", "DER", "-out", "request.sig", "-pwri_password", KEY)
                .directory(home.home.toFile()).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (p.waitFor() != 0) throw new AssertionError("openssl: " + out);
    }

    @Test
    public void opensWithTheKeyItWasMadeFor() throws Exception {
        Path out = home.file("opened.bin");
        assertTrue(CipherUtils.decrypt(KEY, envelope.toString(), out.toString()));
        assertArrayEquals(plain, Files.readAllBytes(out));
    }

    @Test
    public void refusesWrongKeysAndDamagedFilesLeavingNothing() throws Exception {
        byte[] der = Files.readAllBytes(envelope);
        Path cut = Files.write(home.file("cut.sig"), Arrays.copyOf(der, der.length - 40));
        Path notCms = Files.write(home.file("plain.sig"), "<peticion/>".getBytes(StandardCharsets.US_ASCII));
        final class Case {
            final String name;
            final String key;
            final Path in;

            Case(String name, String key, Path in) {
                this.name = name;
                this.key = key;
                this.in = in;
            }
        }
        Case[] cases = {
            new Case("other password", KEY + "x", envelope),
            new Case("same text in Latin-1 spelling", "KVL1jos\u00c3\u00a9.luis#KVL#clave-8888", envelope),
            new Case("empty key", "", envelope),
            new Case("cut file", KEY, cut),
            new Case("not an envelope", KEY, notCms),
        };
        for (Case c : cases) {
            Path out = home.file("out-" + c.name.replace(' ', '-'));
            assertFalse(c.name, CipherUtils.decrypt(c.key, c.in.toString(), out.toString()));
            assertFalse(c.name + ": output left", Files.exists(out));
        }
        try (java.util.stream.Stream<Path> s = Files.list(home.home)) {
            assertFalse("temporary files left", s.anyMatch(p -> p.getFileName().toString().startsWith(".decrypt-")));
        }
    }
}
