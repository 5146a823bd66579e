package com.kelvora.crypto.signature.data;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.signature.validation.SignatureValidation;
import com.kelvora.crypto.signature.validation.SignatureValidator;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.Date;
import java.util.HashMap;
import java.util.Map;
import java.util.function.Supplier;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.CMSSignerDigestMismatchException;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;

/**
 * One signature of a document, seen as the signer's certificate chain.
 *
 * verify() is true exactly when the signature value is right over the signed attributes,
 * the message digest matches the content, the signer's certificate was valid at the
 * claimed signing time, and a chain from it builds to an anchor of the engine's trust
 * store. The chain is validated at the current time: a signing time written by the signer
 * proves nothing by itself (a time-stamped signature is validated at the time stamp's time).
 *
 * validate() gives the whole verdict (indication, sub-indication, reason, revocation
 * status); verify() is that verdict's TOTAL-PASSED without the revocation status, which
 * callers ask separately.
 */
public class SignatureCertificateChain extends CertificateChain {
    private final SignedData document;
    private final int index;

    SignatureCertificateChain(SignedData document, int index, Supplier<X509Certificate[]> chain) {
        super(chain);
        this.document = document;
        this.index = index;
    }

    public boolean verify() {
        try {
            return SignatureValidator.validate(this, SignatureValidator.Status.NOT_ASKED).passed();
        } catch (RuntimeException e) {
            return false;
        }
    }

    /** The whole validation of this signature, the certificate's status asked by OCSP. */
    public SignatureValidation validate() {
        return SignatureValidator.validate(this, SignatureValidator.Status.ASKED);
    }

    /** What the cryptographic check of a signature found. */
    public enum ValueCheck {
        VALID, CONTENT_CHANGED, VALUE_WRONG, NO_CONTENT, NO_CERTIFICATE, UNREADABLE
    }

    /** Signature value and content digest, and the certificate valid at the claimed signing time; not the chain. */
    public boolean signatureValid() {
        return checkValue() == ValueCheck.VALID && certificateValidAtSigningTime();
    }

    /** Whether the signer's certificate was valid at the signing time it claims (true when it claims none). */
    public boolean certificateValidAtSigningTime() {
        X509Certificate signer = getMainCertificate();
        Date claimed = getSigningTime();
        return signer == null || claimed == null
                || (!claimed.before(signer.getNotBefore()) && !claimed.after(signer.getNotAfter()));
    }

    /** Signature value and content digest (by the signer's public key), each failure told apart. */
    public ValueCheck checkValue() {
        X509Certificate signer = getMainCertificate();
        if (signer == null) return ValueCheck.NO_CERTIFICATE;
        if (!document.hasContent()) return ValueCheck.NO_CONTENT;
        try {
            SignerInfo info = document.signerInfo(index);
            ASN1ObjectIdentifier alg = info.getDigestAlgorithm().getAlgorithm();
            byte[] digest = document.digest(alg);
            if (digest == null) return ValueCheck.UNREADABLE;
            Map<ASN1ObjectIdentifier, byte[]> hashes = new HashMap<>();
            hashes.put(alg, digest);
            CMSSignedData cms = new CMSSignedData(hashes, document.detachedStructure());
            SignerInformation si = cms.getSignerInfos().getSigners().toArray(new SignerInformation[0])[index];
            // The key alone: the certificate's dates are judged apart from the cryptography.
            return si.verify(new JcaSimpleSignerInfoVerifierBuilder().build(signer.getPublicKey())) ? ValueCheck.VALID
                    : ValueCheck.VALUE_WRONG;
        } catch (CMSSignerDigestMismatchException e) {
            return ValueCheck.CONTENT_CHANGED;
        } catch (Exception e) {
            return ValueCheck.UNREADABLE;
        }
    }

    /** The signature value (the signer info's signature field). */
    public byte[] getSignatureValue() {
        return document.signerInfo(index).getEncryptedDigest().getOctets();
    }

    /** The signed content's SHA-256, or null when the content is not available. */
    public byte[] getContentDigest() {
        try {
            return document.digest(com.kelvora.crypto.signature.cms.DigestAlgorithms.SHA256.getAlgorithm());
        } catch (java.io.IOException e) {
            return null;
        }
    }

    /** The signing time the signer claims (a signed attribute), or null. */
    public Date getSigningTime() {
        try {
            SignerInfo info = document.signerInfo(index);
            if (info.getAuthenticatedAttributes() == null) return null;
            org.bouncycastle.asn1.cms.Attribute a = new org.bouncycastle.asn1.cms.AttributeTable(
                    info.getAuthenticatedAttributes()).get(org.bouncycastle.asn1.cms.CMSAttributes.signingTime);
            if (a == null || a.getAttrValues().size() == 0) return null;
            return org.bouncycastle.asn1.cms.Time.getInstance(a.getAttrValues().getObjectAt(0)).getDate();
        } catch (RuntimeException e) {
            return null;
        }
    }

    SignedData document() {
        return document;
    }

    /** The time at which the chain is validated. */
    public Date validationTime() {
        return new Date();
    }

    /** Whether a chain from the signer's certificate to a trust anchor is valid at that time. */
    public boolean chainValid(Date at) {
        X509Certificate[] chain = getMainCertificateChain();
        if (chain.length == 0) return false;
        TrustAnchors anchors = TrustAnchors.load(document.settings().trustFolder());
        return anchors.validates(chain[0], Arrays.asList(chain).subList(1, chain.length), at)
                || anchors.validates(chain[0], document.certificatePool(), at);
    }
}
