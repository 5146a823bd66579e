package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.Pkcs12FileSource;
import com.kelvora.crypto.certificate.store.StoreFolder;
import java.io.IOException;
import java.math.BigInteger;
import java.nio.file.Path;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.PrivateKey;
import java.security.SecureRandom;
import java.security.cert.X509Certificate;
import java.security.spec.ECGenParameterSpec;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Date;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DERNull;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x509.BasicConstraints;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.KeyUsage;
import org.bouncycastle.cert.X509v3CertificateBuilder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509v3CertificateBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;

/**
 * New key pairs and their provisional chains: one self-signed certificate that stands for
 * the key in the store until the authority issues the real one.
 */
final class ProvisionalChains {
    private static final SecureRandom RANDOM = new SecureRandom();
    /** Long enough that a provisional chain never looks close to expiry while it waits. */
    private static final int VALID_DAYS = 365;

    private ProvisionalChains() {}

    /** RSA 2048 unless the key it follows is an EC key (P-256 then). */
    static KeyPair newKeyPair(String algorithm) throws IOException {
        try {
            if ("EC".equals(algorithm)) {
                KeyPairGenerator g = KeyPairGenerator.getInstance("EC");
                g.initialize(new ECGenParameterSpec("secp256r1"), RANDOM);
                return g.generateKeyPair();
            }
            KeyPairGenerator g = KeyPairGenerator.getInstance("RSA");
            g.initialize(2048, RANDOM);
            return g.generateKeyPair();
        } catch (java.security.GeneralSecurityException e) {
            throw new IOException("key generation: " + e.getMessage(), e);
        }
    }

    static String signatureAlgorithm(PrivateKey key) {
        return "RSA".equals(key.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA";
    }

    /**
     * The self-signed certificate of a new key; extensions (OID to text; an empty text is
     * written as NULL) mark what the key was made for.
     */
    static X509Certificate selfSigned(KeyPair pair, X500Name subject, Map<String, String> extensions) throws IOException {
        try {
            Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
            X509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(subject, new BigInteger(63, RANDOM).add(BigInteger.ONE),
                    Date.from(now.minus(5, ChronoUnit.MINUTES)), Date.from(now.plus(VALID_DAYS, ChronoUnit.DAYS)),
                    subject, pair.getPublic());
            b.addExtension(Extension.basicConstraints, false, new BasicConstraints(false));
            b.addExtension(Extension.keyUsage, true, new KeyUsage(KeyUsage.digitalSignature | KeyUsage.nonRepudiation));
            for (Map.Entry<String, String> e : extensions.entrySet()) {
                b.addExtension(new ASN1ObjectIdentifier(e.getKey()), false,
                        e.getValue().isEmpty() ? DERNull.INSTANCE : new DERUTF8String(e.getValue()));
            }
            return new JcaX509CertificateConverter().getCertificate(
                    b.build(new JcaContentSignerBuilder(signatureAlgorithm(pair.getPrivate())).build(pair.getPrivate())));
        } catch (IOException e) {
            throw e;
        } catch (Exception e) {
            throw new IOException("provisional certificate: " + e.getMessage(), e);
        }
    }

    /** Adds key and certificate as the store's last chain, locked by the password. */
    static SelfSignedCertificateChain store(StoreFolder folder, PrivateKey key, X509Certificate cert, char[] password)
            throws IOException {
        if (folder == null) throw new IOException("this store takes no new chains");
        X509Certificate[] chain = {cert};
        Path file = folder.add(Pkcs12Codec.write(key, chain, password, null));
        return new SelfSignedCertificateChain(chain, new Pkcs12FileSource(file));
    }
}
