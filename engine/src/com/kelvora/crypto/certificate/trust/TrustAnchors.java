package com.kelvora.crypto.certificate.trust;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.PathMatcher;
import java.security.cert.CertPathBuilder;
import java.security.cert.CertStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.security.cert.CollectionCertStoreParameters;
import java.security.cert.PKIXBuilderParameters;
import java.security.cert.TrustAnchor;
import java.security.cert.X509CertSelector;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Date;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The engine's trust store: every certificate in the files of one folder (".pem", ".crt",
 * ".cer", ".der"; PEM or DER, several per PEM file) is a trust anchor. Chains are built
 * with the JDK's PKIX builder (RFC 5280 6.1); revocation is asked separately, by OCSP.
 *
 * A folder is parsed again only when its listing changes (a file's name, size or
 * modification time, or the folder's own): verifying reads it for every signature.
 */
public final class TrustAnchors {
    /** Trust folders remembered at a time; a process uses one. */
    private static final int CAPACITY = 8;
    private static final Map<Path, Loaded> LOADED = new HashMap<>();
    /** The anchor files, matched once: the folder is listed for every signature. */
    private static final PathMatcher ANCHOR_FILES = FileSystems.getDefault().getPathMatcher("glob:*.{pem,crt,cer,der}");
    private static final DirectoryStream.Filter<Path> ANCHOR_FILTER = p -> ANCHOR_FILES.matches(p.getFileName());

    private final List<X509Certificate> anchors;
    private final Set<TrustAnchor> trust;

    private TrustAnchors(List<X509Certificate> anchors) {
        this.anchors = Collections.unmodifiableList(anchors);
        Set<TrustAnchor> t = new HashSet<>();
        for (X509Certificate a : anchors) t.add(new TrustAnchor(a, null));
        this.trust = Collections.unmodifiableSet(t);
    }

    private static final class Loaded {
        final String listing;
        final TrustAnchors anchors;

        Loaded(String listing, TrustAnchors anchors) {
            this.listing = listing;
            this.anchors = anchors;
        }
    }

    public static TrustAnchors load(Path folder) {
        if (!Files.isDirectory(folder)) return new TrustAnchors(new ArrayList<>());
        Path name = folder.toAbsolutePath().normalize();
        String listing = listing(folder);
        if (listing == null) return read(folder);
        synchronized (LOADED) {
            Loaded known = LOADED.get(name);
            if (known != null && known.listing.equals(listing)) return known.anchors;
        }
        TrustAnchors anchors = read(folder);
        // Only keep what was read if the folder did not change meanwhile.
        if (listing.equals(listing(folder))) {
            synchronized (LOADED) {
                if (LOADED.size() >= CAPACITY && !LOADED.containsKey(name)) LOADED.clear();
                LOADED.put(name, new Loaded(listing, anchors));
            }
        }
        return anchors;
    }

    /** Names, sizes and modification times of the anchor files; null when it cannot be listed. */
    private static String listing(Path folder) {
        List<String> lines = new ArrayList<>();
        try (DirectoryStream<Path> dir = Files.newDirectoryStream(folder, ANCHOR_FILTER)) {
            for (Path p : dir) {
                lines.add(p.getFileName() + "\0" + Files.size(p) + "\0" + Files.getLastModifiedTime(p).toInstant());
            }
            lines.add(Files.getLastModifiedTime(folder).toInstant().toString());
        } catch (IOException | RuntimeException e) {
            return null;
        }
        Collections.sort(lines);
        return String.join("\n", lines);
    }

    private static TrustAnchors read(Path folder) {
        List<X509Certificate> anchors = new ArrayList<>();
        if (Files.isDirectory(folder)) {
            try (DirectoryStream<Path> dir = Files.newDirectoryStream(folder, ANCHOR_FILTER)) {
                CertificateFactory cf = CertificateFactory.getInstance("X.509");
                for (Path p : dir) {
                    try (InputStream in = Files.newInputStream(p)) {
                        for (Certificate c : cf.generateCertificates(in)) {
                            if (c instanceof X509Certificate) anchors.add((X509Certificate) c);
                        }
                    } catch (Exception e) {
                        System.err.println("trust store: unreadable file skipped: " + p);
                    }
                }
            } catch (Exception e) {
                System.err.println("trust store: folder unreadable: " + folder);
            }
        }
        return new TrustAnchors(anchors);
    }

    /** The anchors; the list cannot be changed. */
    public List<X509Certificate> certificates() {
        return anchors;
    }

    /** True when a chain from the certificate to one of the anchors is valid at that time. */
    public boolean validates(X509Certificate certificate, Collection<X509Certificate> intermediates, Date at) {
        if (certificate == null || anchors.isEmpty()) return false;
        try {
            X509CertSelector target = new X509CertSelector();
            target.setCertificate(certificate);
            PKIXBuilderParameters params = new PKIXBuilderParameters(trust, target);
            params.setRevocationEnabled(false);
            params.setDate(at);
            List<X509Certificate> pool = new ArrayList<>(intermediates);
            pool.add(certificate);
            params.addCertStore(CertStore.getInstance("Collection", new CollectionCertStoreParameters(pool)));
            CertPathBuilder.getInstance("PKIX").build(params);
            return true;
        } catch (Exception e) {
            return false;
        }
    }
}
