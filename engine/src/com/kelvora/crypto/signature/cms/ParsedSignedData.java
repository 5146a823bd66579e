package com.kelvora.crypto.signature.cms;

import java.util.List;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1Set;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;

/** The parts of a SignedData other than its content, as read from a file. */
public final class ParsedSignedData {
    public final int version;
    public final List<AlgorithmIdentifier> digestAlgorithms;
    public final ASN1ObjectIdentifier contentType;
    public final boolean hasContent;
    public final ASN1Set certificates;
    public final ASN1Set crls;
    public final List<SignerInfo> signerInfos;

    ParsedSignedData(int version, List<AlgorithmIdentifier> digestAlgorithms, ASN1ObjectIdentifier contentType,
            boolean hasContent, ASN1Set certificates, ASN1Set crls, List<SignerInfo> signerInfos) {
        this.version = version;
        this.digestAlgorithms = digestAlgorithms;
        this.contentType = contentType;
        this.hasContent = hasContent;
        this.certificates = certificates;
        this.crls = crls;
        this.signerInfos = signerInfos;
    }
}
