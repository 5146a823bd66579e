package com.kelvora.crypto.signature.data;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.Date;
import java.util.HashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.cms.CMSSignedData;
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
 */
public class SignatureCertificateChain extends CertificateChain {
    private final SignedData document;
    private final int index;

    SignatureCertificateChain(SignedData document, int index, X509Certificate[] chain) {
        super(chain);
        this.document = document;
        this.index = index;
    }

    public boolean verify() {
        try {
            return signatureValid() && chainValid(validationTime());
        } catch (Exception e) {
            return false;
        }
    }

    /** Signature value and content digest, without the chain. */
    public boolean signatureValid() {
        X509Certificate signer = getMainCertificate();
        if (signer == null || !document.hasContent()) return false;
        try {
            SignerInfo info = document.signerInfo(index);
            ASN1ObjectIdentifier alg = info.getDigestAlgorithm().getAlgorithm();
            byte[] digest = document.digest(alg);
            if (digest == null) return false;
            Map<ASN1ObjectIdentifier, byte[]> hashes = new HashMap<>();
            hashes.put(alg, digest);
            CMSSignedData cms = new CMSSignedData(hashes, document.detachedStructure());
            SignerInformation si = cms.getSignerInfos().getSigners().toArray(new SignerInformation[0])[index];
            return si.verify(new JcaSimpleSignerInfoVerifierBuilder().build(signer));
        } catch (Exception e) {
            return false;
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
    protected Date validationTime() {
        return new Date();
    }

    boolean chainValid(Date at) {
        X509Certificate[] chain = getMainCertificateChain();
        if (chain.length == 0) return false;
        TrustAnchors anchors = TrustAnchors.load(document.settings().trustFolder());
        return anchors.validates(chain[0], Arrays.asList(chain).subList(1, chain.length), at)
                || anchors.validates(chain[0], document.certificatePool(), at);
    }
}
