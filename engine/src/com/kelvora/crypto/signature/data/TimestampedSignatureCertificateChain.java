package com.kelvora.crypto.signature.data;

import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.signature.timestamp.TimestampClient;
import java.security.MessageDigest;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Date;
import java.util.List;
import java.util.function.Supplier;
import org.bouncycastle.asn1.cms.ContentInfo;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.operator.DigestCalculator;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;
import org.bouncycastle.tsp.TimeStampToken;

/**
 * A signature that carries an RFC 3161 token as its unsigned signature-time-stamp
 * attribute (RFC 5126 / CAdES-B-T). Besides the checks of every signature, verify() asks
 * that the token's imprint is the hash of this signature's value, that the token is signed
 * by a time-stamping certificate which builds to a trust anchor at the stamp's time, and
 * validates the signer's chain at the stamp's time rather than now.
 */
public class TimestampedSignatureCertificateChain extends SignatureCertificateChain {
    private final byte[] token;
    private final byte[] signatureValue;

    TimestampedSignatureCertificateChain(SignedData document, int index, Supplier<X509Certificate[]> chain, byte[] token,
            byte[] signatureValue) {
        super(document, index, chain);
        this.token = token.clone();
        this.signatureValue = signatureValue.clone();
    }

    /** The token as DER (a CMS ContentInfo). */
    public byte[] getTimestampToken() {
        return token.clone();
    }

    /** The stamp's time, or null when the token cannot be read. */
    public Date getTimestampTime() {
        try {
            return parse().getTimeStampInfo().getGenTime();
        } catch (Exception e) {
            return null;
        }
    }

    @Override
    public Date validationTime() {
        Date t = getTimestampTime();
        return t == null ? new Date() : t;
    }

    /** The token covers this signature's value and comes from a trusted time-stamping authority. */
    public boolean timestampValid() {
        try {
            TimeStampToken t = parse();
            DigestCalculator d = new JcaDigestCalculatorProviderBuilder().build()
                    .get(t.getTimeStampInfo().getHashAlgorithm());
            d.getOutputStream().write(signatureValue);
            byte[] expected = d.getDigest();
            if (!MessageDigest.isEqual(expected, t.getTimeStampInfo().getMessageImprintDigest())) return false;
            X509CertificateHolder tsa = TimestampClient.checkSignature(t);
            JcaX509CertificateConverter conv = new JcaX509CertificateConverter();
            X509Certificate tsaCert = conv.getCertificate(tsa);
            List<String> eku = tsaCert.getExtendedKeyUsage();
            if (eku == null || !eku.contains(KeyPurposeId.id_kp_timeStamping.getId())) return false;
            List<X509Certificate> pool = new ArrayList<>(document().certificatePool());
            for (Object o : t.getCertificates().getMatches(null)) pool.add(conv.getCertificate((X509CertificateHolder) o));
            return TrustAnchors.load(document().settings().trustFolder())
                    .validates(tsaCert, pool, t.getTimeStampInfo().getGenTime());
        } catch (Exception e) {
            return false;
        }
    }

    private TimeStampToken parse() throws Exception {
        return new TimeStampToken(ContentInfo.getInstance(token));
    }

}
