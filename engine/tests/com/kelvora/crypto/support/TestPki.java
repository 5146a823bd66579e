package com.kelvora.crypto.support;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A small PKI made by OpenSSL (root CA, issuing CA, end-entity certificates and PKCS#12
 * files), so the engine is tested against keys and certificates it did not make itself.
 */
public final class TestPki {
    public final Path dir;
    public final Path rootPem;
    public final Path caPem;
    public final Path caKey;
    private final Path config;

    private TestPki(Path dir) {
        this.dir = dir;
        this.rootPem = dir.resolve("root.pem");
        this.caPem = dir.resolve("ca.pem");
        this.caKey = dir.resolve("ca.key");
        this.config = dir.resolve("openssl.cnf");
    }

    /**
     * A PKI in the folder. The keys and certificates come from a cache shared by the test
     * programs of one build (made once, under a lock), so each program does not pay for
     * OpenSSL's key generation again.
     */
    public static TestPki create(Path dir) throws Exception {
        Files.createDirectories(dir);
        Path cache = cacheFolder();
        Lock lock = new Lock(cache);
        try {
            if (!Files.exists(cache.resolve("ca.pem"))) make(cache);
            for (String f : new String[] {"openssl.cnf", "root.pem", "root.key", "ca.pem", "ca.key", "ec-params.pem"}) {
                Files.copy(cache.resolve(f), dir.resolve(f), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            lock.close();
        }
        return new TestPki(dir);
    }

    private static Path cacheFolder() throws IOException {
        Path cache = Path.of(System.getProperty("java.io.tmpdir"), "pki-cache").toAbsolutePath();
        Files.createDirectories(cache);
        return cache;
    }

    /** An exclusive lock on the cache, across processes. */
    private static final class Lock {
        private final java.nio.channels.FileChannel channel;
        private final java.nio.channels.FileLock lock;

        Lock(Path cache) throws IOException {
            channel = java.nio.channels.FileChannel.open(cache.resolve(".lock"),
                    java.nio.file.StandardOpenOption.CREATE, java.nio.file.StandardOpenOption.WRITE);
            lock = channel.lock();
        }

        void close() throws IOException {
            lock.release();
            channel.close();
        }
    }

    private static void make(Path dir) throws Exception {
        TestPki pki = new TestPki(dir);
        Files.writeString(pki.config, String.join("\n",
                "[req]", "distinguished_name=dn", "prompt=no", "[dn]", "CN=unused",
                "[ca_ext]", "basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign,cRLSign",
                "subjectKeyIdentifier=hash", "authorityKeyIdentifier=keyid:always", ""));
        run(dir, "openssl", "req", "-x509", "-config", "openssl.cnf", "-extensions", "ca_ext", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                "-nodes", "-keyout", "root.key", "-out", "root.pem", "-subj", "/CN=Test Root/O=Kelvora Test", "-days", "3650");
        run(dir, "openssl", "req", "-new", "-config", "openssl.cnf", "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:P-256", "-nodes", "-keyout", "ca.key", "-out", "ca.csr", "-subj", "/CN=Test Issuing CA/O=Kelvora Test");
        run(dir, "openssl", "x509", "-req", "-in", "ca.csr", "-CA", "root.pem", "-CAkey", "root.key",
                "-set_serial", "2", "-out", "ca.pem.tmp", "-days", "3650", "-extfile", "openssl.cnf", "-extensions", "ca_ext");
        run(dir, "openssl", "ecparam", "-name", "prime256v1", "-out", "ec-params.pem");
        // ca.pem last: its presence marks a complete cache.
        Files.move(dir.resolve("ca.pem.tmp"), dir.resolve("ca.pem"));
    }

    /** "ana" gets an RSA key so both signature algorithms are exercised; everyone else EC P-256. */
    private static String keyFor(String name) {
        return name.startsWith("ana-") ? "rsa:2048" : "ec:ec-params.pem";
    }

    /** An end-entity certificate issued by the issuing CA; files name.key, name.pem, name.p12. */
    public Path user(String name, String subject, String password, String... extensionLines) throws Exception {
        String key = name + "-" + Integer.toHexString(
                (subject + "|" + password + "|" + String.join("|", extensionLines)).hashCode());
        Path cache = cacheFolder();
        Lock lock = new Lock(cache);
        try {
            if (!Files.exists(cache.resolve(key + ".p12"))) {
                new TestPki(cache).makeUser(key, subject, password, extensionLines);
            }
            for (String suffix : new String[] {".key", ".pem", ".p12", "-chain.pem", ".ext"}) {
                Files.copy(cache.resolve(key + suffix), dir.resolve(name + suffix),
                        java.nio.file.StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            lock.close();
        }
        return dir.resolve(name + ".p12");
    }

    private void makeUser(String name, String subject, String password, String... extensionLines) throws Exception {
        List<String> ext = new ArrayList<>(Arrays.asList("[ext]", "basicConstraints=CA:FALSE",
                "keyUsage=critical,digitalSignature,nonRepudiation", "subjectKeyIdentifier=hash",
                "authorityKeyIdentifier=keyid"));
        ext.addAll(Arrays.asList(extensionLines));
        Files.writeString(dir.resolve(name + ".ext"), String.join("\n", ext) + "\n");
        run(dir, "openssl", "req", "-new", "-utf8", "-config", "openssl.cnf", "-newkey", keyFor(name), "-nodes",
                "-keyout", name + ".key", "-out", name + ".csr", "-subj", subject);
        run(dir, "openssl", "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-set_serial", String.valueOf(1000 + Math.abs(name.hashCode() % 100000)), "-out", name + ".pem",
                "-days", "365", "-extfile", name + ".ext", "-extensions", "ext");
        Files.write(dir.resolve(name + "-chain.pem"), concat(caPem, rootPem));
        // Plain certificate bags, as the store expects them; the key is encrypted.
        run(dir, "openssl", "pkcs12", "-export", "-inkey", name + ".key", "-in", name + ".pem", "-certfile",
                name + "-chain.pem", "-passout", "pass:" + password, "-certpbe", "NONE", "-out", name + ".p12.tmp");
        // The PKCS#12 file last: its presence marks a complete entry.
        Files.move(dir.resolve(name + ".p12.tmp"), dir.resolve(name + ".p12"));
    }

    /** A self-signed certificate with its key, as a provisional chain would be. */
    public Path selfSigned(String name, String password) throws Exception {
        run(dir, "openssl", "req", "-x509", "-config", "openssl.cnf", "-newkey", "ec:ec-params.pem", "-nodes",
                "-keyout", name + ".key", "-out", name + ".pem", "-subj", "/CN=" + name, "-days", "30");
        run(dir, "openssl", "pkcs12", "-export", "-inkey", name + ".key", "-in", name + ".pem",
                "-passout", "pass:" + password, "-certpbe", "NONE", "-out", name + ".p12");
        return dir.resolve(name + ".p12");
    }

    private static byte[] concat(Path a, Path b) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(Files.readAllBytes(a));
        out.write(Files.readAllBytes(b));
        return out.toByteArray();
    }

    /** Runs a command in a folder; returns its standard output, fails with its output on a non-zero exit. */
    public static String run(Path cwd, String... command) throws Exception {
        Result r = exec(cwd, command);
        if (r.exit != 0) throw new AssertionError(String.join(" ", command) + " failed (" + r.exit + "):\n" + r.output);
        return r.output;
    }

    public static final class Result {
        public final int exit;
        public final String output;

        Result(int exit, String output) {
            this.exit = exit;
            this.output = output;
        }
    }

    public static Result exec(Path cwd, String... command) throws Exception {
        ProcessBuilder pb = new ProcessBuilder(command).directory(cwd.toFile()).redirectErrorStream(true);
        pb.redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")));
        Process p = pb.start();
        String out;
        try (InputStream in = p.getInputStream()) {
            out = new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
        return new Result(p.waitFor(), out);
    }
}
