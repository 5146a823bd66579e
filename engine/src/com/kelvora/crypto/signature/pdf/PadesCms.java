package com.kelvora.crypto.signature.pdf;

import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.signature.cms.SigningCertificate;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.GeneralSecurityException;
import java.security.MessageDigest;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.Hashtable;
import java.util.Map;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DEROctetString;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSAttributes;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSAttributeTableGenerator;
import org.bouncycastle.cms.CMSException;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.CMSTypedData;
import org.bouncycastle.cms.SignerInfoGenerator;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.cms.SignerInformationStore;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.OperatorCreationException;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;
import org.bouncycastle.tsp.TimeStampToken;

/**
 * The CMS signature a PDF carries under the ETSI.CAdES.detached sub-filter (ETSI EN 319 142-1
 * 5.1, 6.3): detached SignedData over the signed byte ranges, SHA-256, signed attributes
 * content-type, message-digest and signing-certificate-v2 (RFC 5035), and no signing-time
 * attribute, since the signature dictionary's /M carries the claimed time. With a responder
 * the signer also carries an RFC 3161 token over its signature value as the unsigned
 * signature-time-stamp attribute (B-T level).
 */
final class PadesCms {
    private PadesCms() {}

    static byte[] sign(InputStream signedBytes, PrivateKey key, X509Certificate[] chain, TimestampResponder responder)
            throws IOException, GeneralSecurityException, BadFormatException, AuthorizationException, CommunicationException {
        try {
            CMSSignedDataGenerator generator = new CMSSignedDataGenerator();
            generator.addSignerInfoGenerator(signerInfo(key, chain[0]));
            generator.addCertificates(new JcaCertStore(Arrays.asList(chain)));
            CMSSignedData cms = generator.generate(new StreamData(signedBytes), false);
            if (responder != null) cms = stamped(cms, responder);
            return cms.toASN1Structure().getEncoded(ASN1Encoding.DER);
        } catch (CMSException | OperatorCreationException e) {
            throw new GeneralSecurityException("PDF signature: " + e.getMessage(), e);
        }
    }

    private static SignerInfoGenerator signerInfo(PrivateKey key, X509Certificate certificate)
            throws GeneralSecurityException, OperatorCreationException {
        String algorithm;
        switch (key.getAlgorithm()) {
            case "RSA":
                algorithm = "SHA256withRSA";
                break;
            case "EC":
            case "ECDSA":
                algorithm = "SHA256withECDSA";
                break;
            default:
                throw new GeneralSecurityException("unsupported key algorithm " + key.getAlgorithm());
        }
        Attribute signingCertificate = signingCertificateV2(certificate);
        CMSAttributeTableGenerator signedAttributes = parameters -> {
            Hashtable<ASN1ObjectIdentifier, Attribute> table = new Hashtable<>();
            put(table, CMSAttributes.contentType, CMSObjectIdentifiers.data);
            put(table, CMSAttributes.messageDigest, new DEROctetString((byte[]) parameters.get(CMSAttributeTableGenerator.DIGEST)));
            table.put(signingCertificate.getAttrType(), signingCertificate);
            return new AttributeTable(table);
        };
        return new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                .setSignedAttributeGenerator(signedAttributes)
                .build(new JcaContentSignerBuilder(algorithm).build(key), certificate);
    }

    private static void put(Map<ASN1ObjectIdentifier, Attribute> table, ASN1ObjectIdentifier type, ASN1Encodable value) {
        table.put(type, new Attribute(type, new DERSet(value)));
    }

    /** ESS signing-certificate-v2 with the SHA-256 hash (the default) and the issuer-serial. */
    private static Attribute signingCertificateV2(X509Certificate certificate) throws GeneralSecurityException {
        return SigningCertificate.of(certificate).attribute();
    }

    /** The signer with the responder's token over its signature value (RFC 3161 appendix A). */
    private static CMSSignedData stamped(CMSSignedData cms, TimestampResponder responder)
            throws GeneralSecurityException, BadFormatException, AuthorizationException, CommunicationException {
        SignerInformation signer = cms.getSignerInfos().getSigners().iterator().next();
        byte[] imprint = MessageDigest.getInstance("SHA-256").digest(signer.getSignature());
        TimeStampToken token = responder.stamp(imprint);
        if (!Arrays.equals(imprint, token.getTimeStampInfo().getMessageImprintDigest())) {
            throw new BadFormatException("the time stamp does not cover this signature");
        }
        Hashtable<ASN1ObjectIdentifier, Attribute> unsigned = new Hashtable<>();
        put(unsigned, PKCSObjectIdentifiers.id_aa_signatureTimeStampToken, token.toCMSSignedData().toASN1Structure());
        SignerInformation withToken = SignerInformation.replaceUnsignedAttributes(signer, new AttributeTable(unsigned));
        return CMSSignedData.replaceSigners(cms, new SignerInformationStore(withToken));
    }

    /** The signed byte ranges, read once while the generator digests them. */
    private static final class StreamData implements CMSTypedData {
        private final InputStream in;

        StreamData(InputStream in) {
            this.in = in;
        }

        @Override
        public ASN1ObjectIdentifier getContentType() {
            return CMSObjectIdentifiers.data;
        }

        @Override
        public void write(OutputStream out) throws IOException {
            in.transferTo(out);
        }

        @Override
        public Object getContent() {
            return in;
        }
    }
}
