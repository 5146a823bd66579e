package com.kelvora.authority;

import com.kelvora.crypto.certificate.enrollment.EnrollmentProtocol;
import com.kelvora.crypto.utils.EngineSettings;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.SecureRandom;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Properties;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSAlgorithm;
import org.bouncycastle.cms.CMSEnvelopedDataGenerator;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.PasswordRecipient;
import org.bouncycastle.cms.jcajce.JceCMSContentEncryptorBuilder;
import org.bouncycastle.cms.jcajce.JcePasswordRecipientInfoGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * The registration office: writes a subscriber's request file. The description (XML, see
 * EnrollmentProtocol) is signed by the office's own certificate ("ra", issued by the issuing
 * CA for e-mail protection) and sealed in a password envelope under the account's unlock
 * key: the fixed prefix and separator of the home's engine settings (defaults without a home)
 * around the user name and the account password of the welcome letter. The reference is
 * recorded so the enrolment office later knows what the file allowed.
 *
 * Fields: user, password (the account), cn givenName surname serialNumber o (subject),
 * qualified exportable catcertn4 ("1" asks for that key; old format: format=old, no flags),
 * reference (default: a random one), home (whose settings give the unlock key's parts).
 */
final class RequestFileMaker {
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final int PBKDF2_ROUNDS = 100000;
    /** The RFC 3211 key wrap exists only in Bouncy Castle's provider. */
    private static final java.security.Provider BC = new org.bouncycastle.jce.provider.BouncyCastleProvider();

    private final CertificationAuthority authority;
    private final EnrollmentRecords records;

    RequestFileMaker(CertificationAuthority authority) {
        this.authority = authority;
        this.records = new EnrollmentRecords(authority.dataFolder());
    }

    /** The request file's bytes; the reference used is put in "reference" of fields. */
    byte[] make(Map<String, String> fields, Path home) throws Exception {
        String user = required(fields, "user");
        String password = required(fields, "password");
        required(fields, "cn");
        String reference = fields.get("reference");
        if (reference == null || reference.isEmpty()) {
            reference = "R" + Long.toString(RANDOM.nextLong() & Long.MAX_VALUE, 36).toUpperCase();
        }
        if (!EnrollmentRecords.isReference(reference)) throw new IllegalArgumentException("reference: letters, digits, '-'");
        boolean old = "old".equals(fields.get("format"));

        Map<String, String> attrs = new LinkedHashMap<>();
        attrs.put(EnrollmentProtocol.ATTR_REFERENCE, reference);
        if (!old) {
            for (String flag : new String[] {EnrollmentProtocol.ATTR_QUALIFIED, EnrollmentProtocol.ATTR_EXPORTABLE,
                    EnrollmentProtocol.ATTR_CATCERTN4}) {
                attrs.put(flag, fields.getOrDefault(flag, "0"));
            }
        }
        for (String s : EnrollmentProtocol.SUBJECT_ATTRS) {
            String v = fields.get(s);
            if (v != null && !v.isEmpty()) attrs.put(s, v);
        }
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<")
                .append(EnrollmentProtocol.ROOT_ELEMENT);
        for (Map.Entry<String, String> a : attrs.entrySet()) {
            xml.append(' ').append(a.getKey()).append("=\"").append(escape(a.getValue())).append('"');
        }
        xml.append("/>\n");

        Properties record = new Properties();
        record.setProperty("user", user);
        record.setProperty("format", old ? "old" : "new");
        for (Map.Entry<String, String> a : attrs.entrySet()) record.setProperty(a.getKey(), a.getValue());
        records.saveReference(reference, record);
        fields.put("reference", reference);

        EngineSettings settings = home == null ? EngineSettings.defaults() : EngineSettings.load(home);
        return seal(sign(xml.toString().getBytes(StandardCharsets.UTF_8)), settings.unlockKey(user, password));
    }

    private byte[] sign(byte[] content) throws Exception {
        IssuedChain office = authority.serviceChain("ra", KeyPurposeId.id_kp_emailProtection);
        CMSSignedDataGenerator g = new CMSSignedDataGenerator();
        g.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                .build(new JcaContentSignerBuilder("SHA256withECDSA").build(office.key), office.chain[0]));
        g.addCertificates(new JcaCertStore(Arrays.asList(office.chain)));
        return g.generate(new CMSProcessableByteArray(content), true).getEncoded();
    }

    /** RFC 3211 password recipient: PBKDF2-HMAC-SHA-256 over the key's UTF-8 bytes, AES-256. */
    static byte[] seal(byte[] content, String unlockKey) throws Exception {
        byte[] salt = new byte[16];
        RANDOM.nextBytes(salt);
        CMSEnvelopedDataGenerator g = new CMSEnvelopedDataGenerator();
        g.addRecipientInfoGenerator(new JcePasswordRecipientInfoGenerator(CMSAlgorithm.AES256_CBC, unlockKey.toCharArray())
                .setProvider(BC)
                .setPasswordConversionScheme(PasswordRecipient.PKCS5_SCHEME2_UTF8)
                .setPRF(PasswordRecipient.PRF.HMacSHA256)
                .setSaltAndIterationCount(salt, PBKDF2_ROUNDS));
        return g.generate(new CMSProcessableByteArray(content),
                new JceCMSContentEncryptorBuilder(CMSAlgorithm.AES256_CBC).setProvider(BC).build()).getEncoded();
    }

    private static String required(Map<String, String> fields, String name) {
        String v = fields.get(name);
        if (v == null || v.isEmpty()) throw new IllegalArgumentException(name + " is required");
        return v;
    }

    private static String escape(String s) {
        return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    }
}
