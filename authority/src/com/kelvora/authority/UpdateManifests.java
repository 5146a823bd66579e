package com.kelvora.authority;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.MessageDigest;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.HexFormat;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.asn1.x509.SubjectKeyIdentifier;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * The publisher's side of renewkit's update archives: for an archive of application A,
 * version V, writes ARCHIVE.manifest (lines "application=A", "version=V",
 * "sha256=HEX") and ARCHIVE.manifest.p7s, a detached CMS signature (DER) of the manifest by
 * the authority's update signer, a certificate of the issuing CA that carries the
 * code-signing extended key usage alone (update-signer.pem in the data folder, made on
 * first use). Prints "keyid HEX", the signer's subject key identifier that updaters pin.
 */
final class UpdateManifests {
    static final String SIGNER = "update-signer";

    private final CertificationAuthority ca;

    UpdateManifests(CertificationAuthority ca) {
        this.ca = ca;
    }

    String sign(String application, String version, Path archive) throws Exception {
        if (application.isEmpty() || version.isEmpty()
                || (application + version).chars().anyMatch(c -> c < 0x20 || c == '='))
            throw new IllegalArgumentException("application and version must be plain texts");
        byte[] hash = MessageDigest.getInstance("SHA-256").digest(Files.readAllBytes(archive));
        String manifest = "application=" + application + "\nversion=" + version + "\nsha256="
                + HexFormat.of().formatHex(hash) + "\n";
        byte[] content = manifest.getBytes(StandardCharsets.UTF_8);
        IssuedChain chain = ca.serviceChain(SIGNER, KeyPurposeId.id_kp_codeSigning);
        CMSSignedDataGenerator gen = new CMSSignedDataGenerator();
        gen.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                .build(new JcaContentSignerBuilder("SHA256withECDSA").build(chain.key), chain.chain[0]));
        gen.addCertificates(new JcaCertStore(Arrays.asList(chain.chain[0], chain.chain[1])));
        byte[] signature = gen.generate(new CMSProcessableByteArray(content), false).getEncoded("DER");
        write(Path.of(archive + ".manifest"), content);
        write(Path.of(archive + ".manifest.p7s"), signature);
        return keyId(chain.chain[0]);
    }

    static String keyId(X509Certificate certificate) {
        byte[] extension = certificate.getExtensionValue(Extension.subjectKeyIdentifier.getId());
        byte[] id = SubjectKeyIdentifier.getInstance(ASN1OctetString.getInstance(extension).getOctets()).getKeyIdentifier();
        return HexFormat.of().formatHex(id);
    }

    private static void write(Path target, byte[] bytes) throws Exception {
        Path part = Files.createTempFile(target.toAbsolutePath().getParent(), ".manifest", ".part");
        Files.write(part, bytes);
        Files.move(part, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }
}
