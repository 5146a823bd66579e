package com.kelvora.crypto.signature.cms;

import java.security.GeneralSecurityException;
import java.security.MessageDigest;
import java.security.cert.X509Certificate;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.ess.ESSCertIDv2;
import org.bouncycastle.asn1.ess.SigningCertificateV2;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x509.GeneralName;
import org.bouncycastle.asn1.x509.GeneralNames;
import org.bouncycastle.asn1.x509.IssuerSerial;

/**
 * What a signature says of its signer's certificate: the issuer name (for the signer
 * identifier) and the ESS signing-certificate-v2 attribute (RFC 5035: the SHA-256 hash of
 * the certificate and its issuer-serial). Both depend on the certificate alone, so they are
 * worked out once per certificate and reused while a host signs document after document.
 * Certificates are compared by their encodings.
 */
public final class SigningCertificate {
    /** Certificates remembered at a time; a signing host uses one or two. */
    private static final int CAPACITY = 16;
    private static final Map<X509Certificate, SigningCertificate> KNOWN = new LinkedHashMap<>(CAPACITY, 0.75f, true) {
        @Override
        protected boolean removeEldestEntry(Map.Entry<X509Certificate, SigningCertificate> eldest) {
            return size() > CAPACITY;
        }
    };

    private final X500Name issuer;
    private final Attribute attribute;

    private SigningCertificate(X509Certificate certificate) throws GeneralSecurityException {
        byte[] hash = MessageDigest.getInstance("SHA-256").digest(certificate.getEncoded());
        issuer = X500Name.getInstance(certificate.getIssuerX500Principal().getEncoded());
        IssuerSerial issuerSerial = new IssuerSerial(new GeneralNames(new GeneralName(issuer)),
                certificate.getSerialNumber());
        attribute = new Attribute(PKCSObjectIdentifiers.id_aa_signingCertificateV2,
                new DERSet(new SigningCertificateV2(new ESSCertIDv2(hash, issuerSerial))));
    }

    public static SigningCertificate of(X509Certificate certificate) throws GeneralSecurityException {
        synchronized (KNOWN) {
            SigningCertificate known = KNOWN.get(certificate);
            if (known != null) return known;
        }
        SigningCertificate made = new SigningCertificate(certificate);
        synchronized (KNOWN) {
            KNOWN.put(certificate, made);
        }
        return made;
    }

    /** The certificate's issuer, as the signer identifier names it. */
    public X500Name issuer() {
        return issuer;
    }

    /** The signed attribute that binds the signature to this certificate. */
    public Attribute attribute() {
        return attribute;
    }
}
