package com.kelvora.crypto.support;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/** A private application home for one test class, made the engine's home while the test runs. */
public final class TestHome {
    public final Path home;

    public TestHome(Path home) throws IOException {
        this.home = home;
        if (Files.exists(home)) delete(home);
        Files.createDirectories(home.resolve("jre"));
        System.setProperty("application.home", home.toString());
    }

    public static TestHome fresh(String name) throws IOException {
        return new TestHome(Path.of(System.getProperty("java.io.tmpdir"), name).toAbsolutePath());
    }

    public Path store() {
        return home.resolve("jre/store");
    }

    public Path trust() {
        return home.resolve("jre/trust");
    }

    public Path file(String name) {
        return home.resolve(name);
    }

    /** Makes the root certificate the home's only trust anchor. */
    public void trustOnly(Path rootPem) throws IOException {
        if (Files.exists(trust())) delete(trust());
        Files.createDirectories(trust());
        Files.copy(rootPem, trust().resolve("root.pem"));
    }

    public static void delete(Path p) throws IOException {
        try (Stream<Path> walk = Files.walk(p)) {
            for (Path q : (Iterable<Path>) walk.sorted(Comparator.reverseOrder())::iterator) Files.deleteIfExists(q);
        }
    }
}
