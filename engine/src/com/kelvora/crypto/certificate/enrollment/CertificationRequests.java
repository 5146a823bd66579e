package com.kelvora.crypto.certificate.enrollment;

import java.io.IOException;
import java.security.KeyPair;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.pkcs.PKCS10CertificationRequest;
import org.bouncycastle.pkcs.jcajce.JcaPKCS10CertificationRequestBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;

/** PKCS#10 requests (RFC 2986), signed by the key they ask a certificate for. */
final class CertificationRequests {
    private CertificationRequests() {}

    static byte[] create(X500Name subject, KeyPair pair) throws IOException {
        try {
            PKCS10CertificationRequest csr = new JcaPKCS10CertificationRequestBuilder(subject, pair.getPublic())
                    .build(new JcaContentSignerBuilder(ProvisionalChains.signatureAlgorithm(pair.getPrivate()))
                            .build(pair.getPrivate()));
            return csr.getEncoded();
        } catch (Exception e) {
            throw new IOException("certification request: " + e.getMessage(), e);
        }
    }
}
