package com.kelvora.crypto.certificate.trust;

import java.io.InputStream;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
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
import java.util.Date;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * The engine's trust store: every certificate in the files of one folder (".pem", ".crt",
 * ".cer", ".der"; PEM or DER, several per PEM file) is a trust anchor. Chains are built
 * with the JDK's PKIX builder (RFC 5280 6.1); revocation is asked separately, by OCSP.
 */
public final class TrustAnchors {
    private final List<X509Certificate> anchors;

    private TrustAnchors(List<X509Certificate> anchors) {
        this.anchors = anchors;
    }

    public static TrustAnchors load(Path folder) {
        List<X509Certificate> anchors = new ArrayList<>();
        if (Files.isDirectory(folder)) {
            try (DirectoryStream<Path> dir = Files.newDirectoryStream(folder, "*.{pem,crt,cer,der}")) {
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

    public List<X509Certificate> certificates() {
        return anchors;
    }

    /** True when a chain from the certificate to one of the anchors is valid at that time. */
    public boolean validates(X509Certificate certificate, Collection<X509Certificate> intermediates, Date at) {
        if (certificate == null || anchors.isEmpty()) return false;
        try {
            Set<TrustAnchor> trust = new HashSet<>();
            for (X509Certificate a : anchors) trust.add(new TrustAnchor(a, null));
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
