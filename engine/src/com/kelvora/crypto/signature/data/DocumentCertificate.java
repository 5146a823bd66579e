package com.kelvora.crypto.signature.data;

import java.io.IOException;
import java.security.cert.CertificateException;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.x509.Certificate;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;

/**
 * A certificate of a signed document: its structure, its DER encoding and its parsed form,
 * each made at most once.
 *
 * A signer's certificate brought in DER keeps the signer's own object, and the forms made for
 * it are remembered for the next documents (a host signs document after document with one
 * chain): neither parsing and encoding it nor checking its issuer's signature on it is
 * repeated. All three forms are fixed by the certificate's bytes, so nothing depends on
 * which document made them.
 */
final class DocumentCertificate {
    /** Signers' certificates remembered at a time; a signing host uses one or two chains. */
    private static final int REMEMBERED = 32;
    private static final Map<X509Certificate, DocumentCertificate> SIGNERS =
            new LinkedHashMap<>(REMEMBERED, 0.75f, true) {
                @Override
                protected boolean removeEldestEntry(Map.Entry<X509Certificate, DocumentCertificate> eldest) {
                    return size() > REMEMBERED;
                }
            };

    final ASN1Encodable structure;
    /** A signer's certificate as the signer's own object encodes it; null for one read from a file. */
    private final byte[] signerEncoding;
    private byte[] der;
    private X509Certificate parsed;
    private boolean parseTried;

    /** A certificate as a signed file holds it (any certificate choice). */
    DocumentCertificate(ASN1Encodable structure) {
        this.structure = structure;
        this.signerEncoding = null;
    }

    private DocumentCertificate(X509Certificate certificate, byte[] encoding) throws IOException {
        this.signerEncoding = encoding;
        this.structure = Certificate.getInstance(ASN1Primitive.fromByteArray(encoding));
        this.der = structure.toASN1Primitive().getEncoded(ASN1Encoding.DER);
        if (Arrays.equals(der, encoding)) {
            parsed = certificate;
            parseTried = true;
        }
    }

    /** A signer's certificate. */
    static DocumentCertificate of(X509Certificate certificate) throws IOException {
        synchronized (SIGNERS) {
            DocumentCertificate known = SIGNERS.get(certificate);
            if (known != null) return known;
        }
        byte[] encoding;
        try {
            encoding = certificate.getEncoded();
        } catch (CertificateException e) {
            throw new IOException(e);
        }
        DocumentCertificate made = new DocumentCertificate(certificate, encoding);
        synchronized (SIGNERS) {
            SIGNERS.put(certificate, made);
        }
        return made;
    }

    /** The signer's certificate's own encoding (not to be changed). */
    byte[] signerEncoding() {
        return signerEncoding;
    }

    synchronized byte[] der() throws IOException {
        if (der == null) der = structure.toASN1Primitive().getEncoded(ASN1Encoding.DER);
        return der;
    }

    /** The X.509 certificate, or null for another kind of certificate or one that does not parse. */
    synchronized X509Certificate x509() {
        if (!parseTried) {
            try {
                parsed = new JcaX509CertificateConverter()
                        .getCertificate(new X509CertificateHolder(Certificate.getInstance(structure)));
            } catch (Exception e) {
                parsed = null;
            }
            parseTried = true;
        }
        return parsed;
    }
}
