package com.kelvora.crypto.signature.cms;

import com.kelvora.crypto.utils.BouncyCastle;
import java.io.IOException;
import java.security.GeneralSecurityException;
import java.security.PrivateKey;
import java.security.Signature;
import java.security.cert.X509Certificate;
import java.nio.charset.StandardCharsets;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.Date;
import java.util.Locale;
import org.bouncycastle.asn1.ASN1UTCTime;
import org.bouncycastle.asn1.BERTags;
import org.bouncycastle.asn1.ASN1EncodableVector;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DERNull;
import org.bouncycastle.asn1.DEROctetString;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.cms.CMSAttributes;
import org.bouncycastle.asn1.cms.IssuerAndSerialNumber;
import org.bouncycastle.asn1.cms.SignerIdentifier;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.asn1.cms.Time;
import org.bouncycastle.asn1.ess.ContentHints;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.asn1.x9.X9ObjectIdentifiers;

/**
 * Makes one SignerInfo (RFC 5652 5.3) over a content digest computed beforehand, so the
 * document is hashed once however it is later written. Signed attributes: content type,
 * signing time, message digest, the signing-certificate-v2 reference of CAdES (RFC 5035)
 * and, when a name is known, content hints (RFC 2634 2.9) whose description carries the
 * content's file name.
 */
public final class SignerInfoFactory {
    /** UTCTime's text (X.690 11.8): seconds, always in UTC, marked "Z". */
    private static final DateTimeFormatter UTC_TIME =
            DateTimeFormatter.ofPattern("yyMMddHHmmss'Z'", Locale.ROOT).withZone(ZoneOffset.UTC);

    private SignerInfoFactory() {}

    /**
     * The signing time as Time(Date) gives it (UTCTime for the years 1950 to 2049, else
     * GeneralizedTime), without building a date format for every signature.
     */
    static Time signingTime(Date when) {
        int year = when.toInstant().atOffset(ZoneOffset.UTC).getYear();
        if (year < 1950 || year > 2049) return new Time(when);
        byte[] text = UTC_TIME.format(when.toInstant()).getBytes(StandardCharsets.US_ASCII);
        byte[] der = new byte[2 + text.length];
        der[0] = BERTags.UTC_TIME;
        der[1] = (byte) text.length;
        System.arraycopy(text, 0, der, 2, text.length);
        return Time.getInstance(ASN1UTCTime.getInstance(der));
    }

    public static SignerInfo create(PrivateKey key, X509Certificate certificate, byte[] sha256,
            ASN1ObjectIdentifier contentType, String contentName, Date signingTime)
            throws GeneralSecurityException, IOException {
        ASN1EncodableVector attrs = new ASN1EncodableVector();
        attrs.add(new Attribute(CMSAttributes.contentType, new DERSet(contentType)));
        attrs.add(new Attribute(CMSAttributes.signingTime, new DERSet(signingTime(signingTime))));
        attrs.add(new Attribute(CMSAttributes.messageDigest, new DERSet(new DEROctetString(sha256))));
        SigningCertificate signer = SigningCertificate.of(certificate);
        attrs.add(signer.attribute());
        if (contentName != null && !contentName.isEmpty()) {
            attrs.add(new Attribute(CMSAttributes.contentHint,
                    new DERSet(new ContentHints(contentType, new DERUTF8String(contentName)))));
        }
        DERSet signedAttrs = new DERSet(attrs);

        String keyAlg = key.getAlgorithm();
        String jcaName;
        AlgorithmIdentifier sigAlg;
        if ("RSA".equals(keyAlg)) {
            jcaName = "SHA256withRSA";
            sigAlg = new AlgorithmIdentifier(PKCSObjectIdentifiers.rsaEncryption, DERNull.INSTANCE);
        } else if ("EC".equals(keyAlg) || "ECDSA".equals(keyAlg)) {
            jcaName = "SHA256withECDSA";
            sigAlg = new AlgorithmIdentifier(X9ObjectIdentifiers.ecdsa_with_SHA256);
        } else {
            throw new GeneralSecurityException("unsupported key algorithm " + keyAlg);
        }
        // ECDSA through Bouncy Castle: about twice the JDK's signing rate. RSA stays with the
        // JDK, whose RSA is the faster.
        Signature s = "RSA".equals(keyAlg) ? Signature.getInstance(jcaName)
                : Signature.getInstance(jcaName, BouncyCastle.provider());
        s.initSign(key);
        s.update(signedAttrs.getEncoded(ASN1Encoding.DER));
        byte[] value = s.sign();

        SignerIdentifier sid = new SignerIdentifier(new IssuerAndSerialNumber(signer.issuer(), certificate.getSerialNumber()));
        return new SignerInfo(sid, DigestAlgorithms.SHA256, signedAttrs, sigAlg, new DEROctetString(value), null);
    }

}
