package com.kelvora.authority;

import java.io.IOException;
import java.io.Reader;
import java.io.StringWriter;
import java.io.Writer;
import java.math.BigInteger;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.SecureRandom;
import java.security.cert.X509Certificate;
import java.security.spec.ECGenParameterSpec;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Date;
import java.util.Map;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DERNull;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x500.X500NameBuilder;
import org.bouncycastle.asn1.x500.style.BCStyle;
import org.bouncycastle.asn1.ocsp.OCSPObjectIdentifiers;
import org.bouncycastle.asn1.x509.AccessDescription;
import org.bouncycastle.asn1.x509.AuthorityInformationAccess;
import org.bouncycastle.asn1.x509.BasicConstraints;
import org.bouncycastle.asn1.x509.ExtendedKeyUsage;
import org.bouncycastle.asn1.x509.GeneralName;
import org.bouncycastle.asn1.x509.GeneralNames;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.KeyUsage;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.X509v3CertificateBuilder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509ExtensionUtils;
import org.bouncycastle.cert.jcajce.JcaX509v3CertificateBuilder;
import org.bouncycastle.openssl.PEMKeyPair;
import org.bouncycastle.openssl.PEMParser;
import org.bouncycastle.openssl.jcajce.JcaPEMKeyConverter;
import org.bouncycastle.openssl.jcajce.JcaPEMWriter;
import org.bouncycastle.asn1.pkcs.PrivateKeyInfo;
import org.bouncycastle.operator.ContentSigner;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;

/**
 * The local certification authority: a root and an issuing CA kept in a data folder
 * (root.pem/root.key, issuing.pem/issuing.key; keys in PKCS#8 PEM, owner-only), made on
 * first use. It issues end-entity certificates with the subject fields and extensions of a
 * SubjectRequest. It is a test and demonstration tool, not a production CA.
 */
public final class CertificationAuthority {
    private static final SecureRandom RANDOM = new SecureRandom();

    private final Path data;
    private final X509Certificate root;
    private final PrivateKey rootKey;
    private final X509Certificate issuing;
    private final PrivateKey issuingKey;
    private final Registry registry;
    private volatile String ocspUrl;

    private CertificationAuthority(Path data, X509Certificate root, PrivateKey rootKey, X509Certificate issuing,
            PrivateKey issuingKey) {
        this.data = data;
        this.root = root;
        this.rootKey = rootKey;
        this.issuing = issuing;
        this.issuingKey = issuingKey;
        this.registry = new Registry(data);
    }

    public Registry registry() {
        return registry;
    }

    /** The OCSP address written into the certificates issued from now on (null: none). */
    public void setOcspUrl(String url) {
        ocspUrl = url;
    }

    public String ocspUrl() {
        return ocspUrl;
    }

    public PrivateKey issuingKey() {
        return issuingKey;
    }

    /**
     * The chain of one of the authority's own services (time stamps, OCSP signing, TLS),
     * issued by the issuing CA for that purpose alone and kept as NAME.pem/NAME.key; made on
     * first use. A TLS server certificate names 127.0.0.1 and localhost; a code-signing one
     * names the OCSP responder of the server that made it, when one serves.
     */
    public IssuedChain serviceChain(String name, KeyPurposeId purpose) throws Exception {
        return serviceChain(name, purpose, "Kelvora Local " + name);
    }

    /** The same with a common name of the caller's (the maker's name for its update signer). */
    public synchronized IssuedChain serviceChain(String name, KeyPurposeId purpose, String commonName) throws Exception {
        Path pem = data.resolve(name + ".pem");
        Path keyFile = data.resolve(name + ".key");
        if (!Files.exists(pem)) {
            Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
            // EC P-256: quick to make, and every peer (OpenSSL, the JDK's TLS) takes it.
            KeyPair pair = generate("ec");
            X500Name subject = new X500NameBuilder(BCStyle.INSTANCE).addRDN(BCStyle.O, "Kelvora Local Authority")
                    .addRDN(BCStyle.CN, commonName).build();
            JcaX509ExtensionUtils utils = new JcaX509ExtensionUtils();
            BigInteger serial = serial();
            X509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(
                    X500Name.getInstance(issuing.getSubjectX500Principal().getEncoded()), serial,
                    Date.from(now.minus(1, ChronoUnit.DAYS)), Date.from(now.plus(3650, ChronoUnit.DAYS)), subject,
                    pair.getPublic());
            b.addExtension(Extension.basicConstraints, false, new BasicConstraints(false));
            boolean tls = purpose.equals(KeyPurposeId.id_kp_serverAuth);
            b.addExtension(Extension.keyUsage, true, new KeyUsage(KeyUsage.digitalSignature));
            // RFC 3161 2.3: the time-stamping purpose alone, critical.
            b.addExtension(Extension.extendedKeyUsage, purpose.equals(KeyPurposeId.id_kp_timeStamping),
                    new ExtendedKeyUsage(purpose));
            b.addExtension(Extension.subjectKeyIdentifier, false, utils.createSubjectKeyIdentifier(pair.getPublic()));
            b.addExtension(Extension.authorityKeyIdentifier, false, utils.createAuthorityKeyIdentifier(issuing));
            // A code-signing certificate's status is asked by the updaters that trust it.
            String ocsp = ocspUrl;
            if (purpose.equals(KeyPurposeId.id_kp_codeSigning) && ocsp != null) {
                b.addExtension(Extension.authorityInfoAccess, false, new AuthorityInformationAccess(
                        new AccessDescription(AccessDescription.id_ad_ocsp,
                                new GeneralName(GeneralName.uniformResourceIdentifier, ocsp))));
            }
            if (purpose.equals(KeyPurposeId.id_kp_OCSPSigning)) {
                // RFC 6960 4.2.2.2.1: the responder's own certificate is not asked about.
                b.addExtension(OCSPObjectIdentifiers.id_pkix_ocsp_nocheck, false, DERNull.INSTANCE);
            }
            if (tls) {
                b.addExtension(Extension.subjectAlternativeName, false, new GeneralNames(new GeneralName[] {
                    new GeneralName(GeneralName.iPAddress, "127.0.0.1"), new GeneralName(GeneralName.dNSName, "localhost")}));
            }
            X509Certificate cert = convert(b.build(signer(issuingKey)));
            registry.recordIssued(serial);
            writeKey(keyFile, pair.getPrivate());
            Files.writeString(pem, pem(cert));
        }
        return new IssuedChain(readKey(keyFile), new X509Certificate[] {readCertificate(pem), issuing, root});
    }

    /** Opens the authority of a data folder, creating root and issuing CA when absent. */
    public static synchronized CertificationAuthority open(Path data) throws Exception {
        Files.createDirectories(data);
        Path rootPem = data.resolve("root.pem");
        if (!Files.exists(rootPem)) create(data);
        return new CertificationAuthority(data, readCertificate(rootPem), readKey(data.resolve("root.key")),
                readCertificate(data.resolve("issuing.pem")), readKey(data.resolve("issuing.key")));
    }

    private static void create(Path data) throws Exception {
        Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
        KeyPair rootPair = generate("rsa");
        X500Name rootName = new X500NameBuilder(BCStyle.INSTANCE).addRDN(BCStyle.O, "Kelvora Local Authority")
                .addRDN(BCStyle.CN, "Kelvora Local Root CA").build();
        X509Certificate root = caCertificate(rootName, rootPair.getPublic(), rootName, rootPair.getPrivate(), null,
                now.minus(1, ChronoUnit.DAYS), now.plus(7300, ChronoUnit.DAYS), 1);
        KeyPair issuingPair = generate("rsa");
        X500Name issuingName = new X500NameBuilder(BCStyle.INSTANCE).addRDN(BCStyle.O, "Kelvora Local Authority")
                .addRDN(BCStyle.CN, "Kelvora Local Issuing CA").build();
        X509Certificate issuing = caCertificate(issuingName, issuingPair.getPublic(), rootName,
                rootPair.getPrivate(), root, now.minus(1, ChronoUnit.DAYS), now.plus(3650, ChronoUnit.DAYS), 0);
        writeKey(data.resolve("root.key"), rootPair.getPrivate());
        writeKey(data.resolve("issuing.key"), issuingPair.getPrivate());
        Files.writeString(data.resolve("issuing.pem"), pem(issuing));
        // root.pem last: its presence means the authority is complete.
        Files.writeString(data.resolve("root.pem"), pem(root));
    }

    public X509Certificate root() {
        return root;
    }

    public X509Certificate issuingCertificate() {
        return issuing;
    }

    public Path dataFolder() {
        return data;
    }

    /**
     * Certifies a key someone else holds (an accepted certification request): subject and
     * extensions as given, non-critical; the chain runs through the issuing CA to the root.
     */
    public X509Certificate[] certify(X500Name subject, PublicKey key, Map<ASN1ObjectIdentifier, ASN1Encodable> extensions,
            Instant notBefore, Instant notAfter) throws Exception {
        JcaX509ExtensionUtils utils = new JcaX509ExtensionUtils();
        X509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(
                X500Name.getInstance(issuing.getSubjectX500Principal().getEncoded()), serial(),
                Date.from(notBefore), Date.from(notAfter), subject, key);
        b.addExtension(Extension.basicConstraints, false, new BasicConstraints(false));
        b.addExtension(Extension.keyUsage, true, new KeyUsage(KeyUsage.digitalSignature | KeyUsage.nonRepudiation));
        b.addExtension(Extension.subjectKeyIdentifier, false, utils.createSubjectKeyIdentifier(key));
        b.addExtension(Extension.authorityKeyIdentifier, false, utils.createAuthorityKeyIdentifier(issuing));
        String ocsp = ocspUrl;
        if (ocsp != null) {
            b.addExtension(Extension.authorityInfoAccess, false, new AuthorityInformationAccess(
                    new AccessDescription(AccessDescription.id_ad_ocsp,
                            new GeneralName(GeneralName.uniformResourceIdentifier, ocsp))));
        }
        for (Map.Entry<ASN1ObjectIdentifier, ASN1Encodable> e : extensions.entrySet()) {
            b.addExtension(e.getKey(), false, e.getValue());
        }
        X509Certificate cert = convert(b.build(signer(issuingKey)));
        registry.recordIssued(cert.getSerialNumber());
        return new X509Certificate[] {cert, issuing, root};
    }

    /** True when the certificate was signed by the issuing CA and recorded as issued here. */
    public boolean issuedHere(X509Certificate cert) throws IOException {
        if (!cert.getIssuerX500Principal().equals(issuing.getSubjectX500Principal())) return false;
        try {
            cert.verify(issuing.getPublicKey());
        } catch (Exception e) {
            return false;
        }
        return registry.isIssued(cert.getSerialNumber());
    }

    /** Issues a key and certificate; the chain runs from it through the issuing CA to the root. */
    public IssuedChain issue(SubjectRequest request) throws Exception {
        KeyPair pair = generate(request.keyType);
        X500Name subject = subjectName(request);
        JcaX509ExtensionUtils utils = new JcaX509ExtensionUtils();
        X500Name issuerName = request.selfSigned ? subject : X500Name.getInstance(issuing.getSubjectX500Principal().getEncoded());
        X509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(issuerName, serial(),
                Date.from(request.notBefore), Date.from(request.notAfter), subject, pair.getPublic());
        b.addExtension(Extension.basicConstraints, false, new BasicConstraints(false));
        b.addExtension(Extension.keyUsage, true, new KeyUsage(KeyUsage.digitalSignature | KeyUsage.nonRepudiation));
        b.addExtension(Extension.subjectKeyIdentifier, false, utils.createSubjectKeyIdentifier(pair.getPublic()));
        if (!request.selfSigned) {
            b.addExtension(Extension.authorityKeyIdentifier, false, utils.createAuthorityKeyIdentifier(issuing));
        }
        String ocsp = ocspUrl;
        if (ocsp != null && !request.selfSigned) {
            b.addExtension(Extension.authorityInfoAccess, false, new AuthorityInformationAccess(
                    new AccessDescription(AccessDescription.id_ad_ocsp,
                            new GeneralName(GeneralName.uniformResourceIdentifier, ocsp))));
        }
        for (Map.Entry<String, String> e : request.extensions.entrySet()) {
            ASN1Encodable value = e.getValue().isEmpty() ? DERNull.INSTANCE : new DERUTF8String(e.getValue());
            b.addExtension(new ASN1ObjectIdentifier(e.getKey()), false, value);
        }
        PrivateKey signingKey = request.selfSigned ? pair.getPrivate() : issuingKey;
        X509Certificate cert = convert(b.build(signer(signingKey)));
        if (!request.selfSigned) registry.recordIssued(cert.getSerialNumber());
        X509Certificate[] chain = request.selfSigned ? new X509Certificate[] {cert}
                : new X509Certificate[] {cert, issuing, root};
        return new IssuedChain(pair.getPrivate(), chain);
    }

    static X500Name subjectName(SubjectRequest r) {
        X500NameBuilder n = new X500NameBuilder(BCStyle.INSTANCE);
        if (r.organisation != null) n.addRDN(BCStyle.O, r.organisation);
        if (r.serialNumber != null) n.addRDN(BCStyle.SERIALNUMBER, r.serialNumber);
        if (r.surname != null) n.addRDN(BCStyle.SURNAME, r.surname);
        if (r.givenName != null) n.addRDN(BCStyle.GIVENNAME, r.givenName);
        for (Map.Entry<String, String> e : r.subjectAttributes.entrySet()) {
            n.addRDN(new ASN1ObjectIdentifier(e.getKey()), new DERUTF8String(e.getValue()));
        }
        n.addRDN(BCStyle.CN, r.commonName);
        return n.build();
    }

    private static X509Certificate caCertificate(X500Name subject, PublicKey key, X500Name issuer, PrivateKey issuerKey,
            X509Certificate issuerCert, Instant from, Instant to, int pathLength) throws Exception {
        JcaX509ExtensionUtils utils = new JcaX509ExtensionUtils();
        X509v3CertificateBuilder b = new JcaX509v3CertificateBuilder(issuer, serial(), Date.from(from), Date.from(to),
                subject, key);
        b.addExtension(Extension.basicConstraints, true, new BasicConstraints(pathLength));
        b.addExtension(Extension.keyUsage, true, new KeyUsage(KeyUsage.keyCertSign | KeyUsage.cRLSign));
        b.addExtension(Extension.subjectKeyIdentifier, false, utils.createSubjectKeyIdentifier(key));
        if (issuerCert != null) {
            b.addExtension(Extension.authorityKeyIdentifier, false, utils.createAuthorityKeyIdentifier(issuerCert));
        }
        return convert(b.build(signer(issuerKey)));
    }

    static KeyPair generate(String type) throws Exception {
        if ("ec".equalsIgnoreCase(type)) {
            KeyPairGenerator g = KeyPairGenerator.getInstance("EC");
            g.initialize(new ECGenParameterSpec("secp256r1"), RANDOM);
            return g.generateKeyPair();
        }
        if (!"rsa".equalsIgnoreCase(type)) throw new IllegalArgumentException("key must be rsa or ec");
        KeyPairGenerator g = KeyPairGenerator.getInstance("RSA");
        g.initialize(2048, RANDOM);
        return g.generateKeyPair();
    }

    private static ContentSigner signer(PrivateKey key) throws Exception {
        return new JcaContentSignerBuilder("RSA".equals(key.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA")
                .build(key);
    }

    private static BigInteger serial() {
        return new BigInteger(63, RANDOM).add(BigInteger.ONE);
    }

    private static X509Certificate convert(X509CertificateHolder h) throws Exception {
        return new JcaX509CertificateConverter().getCertificate(h);
    }

    public static String pem(Object o) throws IOException {
        StringWriter s = new StringWriter();
        try (JcaPEMWriter w = new JcaPEMWriter(s)) {
            w.writeObject(o);
        }
        return s.toString();
    }

    private static void writeKey(Path file, PrivateKey key) throws IOException {
        Files.deleteIfExists(file);
        Files.createFile(file, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------")));
        try (Writer w = Files.newBufferedWriter(file); JcaPEMWriter p = new JcaPEMWriter(w)) {
            p.writeObject(new org.bouncycastle.openssl.jcajce.JcaPKCS8Generator(key, null));
        }
    }

    private static X509Certificate readCertificate(Path file) throws Exception {
        try (Reader r = Files.newBufferedReader(file); PEMParser p = new PEMParser(r)) {
            return convert((X509CertificateHolder) p.readObject());
        }
    }

    private static PrivateKey readKey(Path file) throws Exception {
        try (Reader r = Files.newBufferedReader(file); PEMParser p = new PEMParser(r)) {
            Object o = p.readObject();
            JcaPEMKeyConverter c = new JcaPEMKeyConverter();
            if (o instanceof PEMKeyPair) return c.getKeyPair((PEMKeyPair) o).getPrivate();
            return c.getPrivateKey((PrivateKeyInfo) o);
        }
    }
}
