package com.kelvora.crypto.certificate.store;

import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.List;

/** Orders certificates into a chain from an end-entity certificate up to its root. */
public final class ChainOrder {
    private ChainOrder() {}

    public static X509Certificate[] fromLeaf(X509Certificate leaf, Collection<X509Certificate> pool) {
        List<X509Certificate> chain = new ArrayList<>();
        chain.add(leaf);
        X509Certificate current = leaf;
        while (!isSelfIssued(current) && chain.size() < 16) {
            X509Certificate issuer = findIssuer(current, pool);
            if (issuer == null || chain.contains(issuer)) break;
            chain.add(issuer);
            current = issuer;
        }
        return chain.toArray(new X509Certificate[0]);
    }

    public static boolean isSelfIssued(X509Certificate c) {
        return c.getSubjectX500Principal().equals(c.getIssuerX500Principal());
    }

    private static X509Certificate findIssuer(X509Certificate child, Collection<X509Certificate> pool) {
        for (X509Certificate candidate : pool) {
            if (candidate == child || !candidate.getSubjectX500Principal().equals(child.getIssuerX500Principal())) {
                continue;
            }
            try {
                child.verify(candidate.getPublicKey());
                return candidate;
            } catch (Exception e) {
                // same name, other key: keep looking
            }
        }
        return null;
    }
}
