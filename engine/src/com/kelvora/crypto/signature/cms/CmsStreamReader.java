package com.kelvora.crypto.signature.cms;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1Integer;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.ASN1Set;
import org.bouncycastle.asn1.ASN1TaggedObject;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.IssuerAndSerialNumber;
import org.bouncycastle.asn1.cms.SignerIdentifier;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.cms.CMSException;

/**
 * Reads a ContentInfo holding SignedData (RFC 5652 3 and 5.1), DER or BER, in one pass.
 * The encapsulated content streams into a sink chosen after the digest algorithms are
 * known (they precede it), so a file of any size is hashed without being held; what
 * follows the content (certificates, CRLs, signer infos) is small and kept.
 *
 * Anything that is not such a structure, including a truncated one, is a CMSException;
 * an IOException means the input or the sink failed.
 */
public final class CmsStreamReader {
    /** Bound for the parts around the content: certificates and signers, not documents. */
    private static final long PART_LIMIT = 64L << 20;
    private static final int CHUNK = 1 << 20;

    private CmsStreamReader() {}

    public static ParsedSignedData read(InputStream in, ContentSinkFactory sinks) throws IOException, CMSException {
        try {
            return parse(new TlvInput(in), sinks);
        } catch (EOFException e) {
            throw new CMSException("not CMS signed data: " + e.getMessage());
        } catch (RuntimeException e) {
            // BC's ASN.1 classes report a wrong structure as one of several runtime exceptions.
            throw new CMSException("not CMS signed data: " + e, e);
        }
    }

    private static ParsedSignedData parse(TlvInput tlv, ContentSinkFactory sinks) throws IOException, CMSException {
        tlv.expect(0x30, "ContentInfo");
        ASN1ObjectIdentifier type = oid(tlv);
        if (!type.equals(CMSObjectIdentifiers.signedData)) {
            throw new CMSException("not CMS signed data: content type " + type);
        }
        tlv.expect(0xa0, "[0] content");
        TlvInput.Header sd = tlv.expect(0x30, "SignedData");
        long sdEnd = sd.length >= 0 ? tlv.position() + sd.length : -1;

        int version = ASN1Integer.getInstance(element(tlv, 0x02, "version")).intValueExact();
        ASN1Set digestSet = ASN1Set.getInstance(element(tlv, 0x31, "digestAlgorithms"));
        List<AlgorithmIdentifier> digests = new ArrayList<>();
        for (ASN1Encodable e : digestSet) digests.add(AlgorithmIdentifier.getInstance(e));

        TlvInput.Header encap = tlv.expect(0x30, "EncapsulatedContentInfo");
        long encapEnd = encap.length >= 0 ? tlv.position() + encap.length : -1;
        ASN1ObjectIdentifier contentType = oid(tlv);
        boolean hasContent = false;
        boolean encapOpen = true;
        if (encapEnd < 0 || tlv.position() < encapEnd) {
            TlvInput.Header h = tlv.readHeader();
            if (h.isEndOfContents() && encapEnd < 0) {
                encapOpen = false;
            } else {
                if (h.tag != 0xa0) throw new CMSException("not CMS signed data: eContent expected");
                long explicitEnd = h.length >= 0 ? tlv.position() + h.length : -1;
                try (OutputStream sink = sinks.open(digests)) {
                    tlv.copyOctets(tlv.readHeader(), sink, new byte[CHUNK]);
                }
                if (explicitEnd < 0) tlv.expectEndOfContents();
                else if (tlv.position() != explicitEnd) throw new CMSException("eContent length mismatch");
                hasContent = true;
            }
        }
        if (encapEnd >= 0) {
            if (tlv.position() != encapEnd) throw new CMSException("EncapsulatedContentInfo length mismatch");
        } else if (encapOpen) {
            tlv.expectEndOfContents();
        }

        ASN1Set certificates = null;
        ASN1Set crls = null;
        ASN1Set signers = null;
        while (sdEnd < 0 || tlv.position() < sdEnd) {
            TlvInput.Header h = tlv.readHeader();
            if (h.isEndOfContents()) {
                if (sdEnd >= 0) throw new CMSException("unexpected end of contents");
                break;
            }
            ASN1Primitive p = decode(tlv.readElement(h, PART_LIMIT));
            if (h.tag == 0xa0) certificates = ASN1Set.getInstance((ASN1TaggedObject) p, false);
            else if (h.tag == 0xa1) crls = ASN1Set.getInstance((ASN1TaggedObject) p, false);
            else if (h.tag == 0x31) signers = ASN1Set.getInstance(p);
            else throw new CMSException("unexpected element in SignedData");
        }
        if (signers == null) throw new CMSException("SignedData without signerInfos");
        List<SignerInfo> infos = new ArrayList<>();
        for (ASN1Encodable e : signers) infos.add(checked(SignerInfo.getInstance(e)));
        return new ParsedSignedData(version, digests, contentType, hasContent, certificates, crls, infos);
    }

    /**
     * BC parses parts of a SignerInfo only when they are asked for; asking now turns a
     * malformed signer into a CMSException here instead of a runtime error later.
     */
    private static SignerInfo checked(SignerInfo info) {
        SignerIdentifier sid = info.getSID();
        if (sid.isTagged()) ASN1OctetString.getInstance(sid.getId());
        else IssuerAndSerialNumber.getInstance(sid.getId());
        info.getDigestAlgorithm();
        info.getDigestEncryptionAlgorithm();
        info.getEncryptedDigest();
        if (info.getAuthenticatedAttributes() != null) new AttributeTable(info.getAuthenticatedAttributes());
        if (info.getUnauthenticatedAttributes() != null) new AttributeTable(info.getUnauthenticatedAttributes());
        return info;
    }

    private static ASN1Primitive element(TlvInput tlv, int tag, String what) throws IOException, CMSException {
        TlvInput.Header h = tlv.expect(tag, what);
        return decode(tlv.readElement(h, PART_LIMIT));
    }

    private static ASN1Primitive decode(byte[] encoding) throws CMSException {
        try {
            return ASN1Primitive.fromByteArray(encoding);
        } catch (IOException e) {
            throw new CMSException("malformed element: " + e.getMessage(), e);
        }
    }

    private static ASN1ObjectIdentifier oid(TlvInput tlv) throws IOException, CMSException {
        return ASN1ObjectIdentifier.getInstance(element(tlv, 0x06, "object identifier"));
    }
}
