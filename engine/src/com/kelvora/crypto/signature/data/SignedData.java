package com.kelvora.crypto.signature.data;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.ChainOrder;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.signature.cms.CmsStreamWriter;
import com.kelvora.crypto.signature.cms.ContentSource;
import com.kelvora.crypto.signature.cms.DigestingStream;
import com.kelvora.crypto.signature.cms.ParsedSignedData;
import com.kelvora.crypto.signature.cms.SignerInfoFactory;
import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.GeneralSecurityException;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Date;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1EncodableVector;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.ASN1Set;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DLSet;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSAttributes;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.asn1.ess.ContentHints;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.asn1.x509.Certificate;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.tsp.TimeStampToken;
import com.kelvora.crypto.signature.cms.DigestAlgorithms;

/**
 * One signed document: its content (in place, or a private copy), the certificates and
 * signer infos of its CMS SignedData, and its envelope format. Signatures added here are
 * parallel signers: earlier signer infos are kept byte for byte.
 *
 * Content digests are computed once per algorithm and kept; a document read from a file
 * had them computed while it was read.
 */
public class SignedData {
    /** A document whose content travels inside the signature file (.slc). */
    public static final String FORMAT_ATTACHED = "CMS - Attached";
    /** A signature file without the content (.p7s). */
    public static final String FORMAT_DETACHED = "CMS - Detached";

    private final EngineSettings settings;
    private final ContentSource content;
    private final String contentFileName;
    private String envelopeFormatName;
    /** For an interpretable HTML signature: the visible part as the file holds it. */
    private String htmlVisiblePart;
    private final ASN1ObjectIdentifier contentType;
    private final int version;
    private final List<AlgorithmIdentifier> digestAlgorithms = new ArrayList<>();
    private final List<DocumentCertificate> certificates = new ArrayList<>();
    private final ASN1Set crls;
    private final List<SignerInfo> signerInfos = new ArrayList<>();
    private final List<byte[]> signerEncodings = new ArrayList<>();
    private final Map<ASN1ObjectIdentifier, byte[]> digests = new HashMap<>();

    /** A new, unsigned document. */
    public SignedData(EngineSettings settings, ContentSource content, String contentFileName) {
        this(settings, content, contentFileName, FORMAT_ATTACHED, CMSObjectIdentifiers.data, 1, null,
                Collections.emptyMap());
    }

    /** A document read from a signature file; digests were computed while the content was read. */
    public SignedData(EngineSettings settings, ContentSource content, String fallbackName, String format,
            ParsedSignedData parsed, Map<ASN1ObjectIdentifier, byte[]> digests) throws IOException {
        this(settings, content, nameFrom(parsed.signerInfos, fallbackName), format, parsed.contentType,
                parsed.version, parsed.crls, digests);
        for (AlgorithmIdentifier a : parsed.digestAlgorithms) addDigestAlgorithm(a);
        if (parsed.certificates != null) {
            for (ASN1Encodable c : parsed.certificates) certificates.add(new DocumentCertificate(c));
        }
        for (SignerInfo s : parsed.signerInfos) {
            signerInfos.add(s);
            signerEncodings.add(s.getEncoded());
        }
    }

    private SignedData(EngineSettings settings, ContentSource content, String contentFileName, String format,
            ASN1ObjectIdentifier contentType, int version, ASN1Set crls, Map<ASN1ObjectIdentifier, byte[]> known) {
        this.settings = settings;
        this.content = content;
        this.contentFileName = contentFileName;
        this.envelopeFormatName = format;
        this.contentType = contentType;
        this.version = version;
        this.crls = crls;
        this.digests.putAll(known);
    }

    /** The content's file name from the first signer that carries content hints, else the fallback. */
    private static String nameFrom(List<SignerInfo> signers, String fallback) {
        for (SignerInfo s : signers) {
            if (s.getAuthenticatedAttributes() == null) continue;
            try {
                org.bouncycastle.asn1.cms.Attribute a =
                        new AttributeTable(s.getAuthenticatedAttributes()).get(CMSAttributes.contentHint);
                if (a == null || a.getAttrValues().size() == 0) continue;
                ContentHints hints = ContentHints.getInstance(a.getAttrValues().getObjectAt(0));
                if (hints.getContentDescriptionUTF8() != null) {
                    String name = safeFileName(hints.getContentDescriptionUTF8().getString());
                    if (name != null) return name;
                }
            } catch (RuntimeException e) {
                // malformed hints: try the next signer
            }
        }
        return fallback;
    }

    /**
     * The name a signer claims is used as a file name by callers (content is saved under it),
     * so only its last path element counts and names that lead elsewhere are dropped.
     */
    static String safeFileName(String name) {
        if (name == null) return null;
        String n = name.replace('\\', '/');
        n = n.substring(n.lastIndexOf('/') + 1).trim();
        if (n.isEmpty() || n.equals(".") || n.equals("..") || n.indexOf('\0') >= 0 || n.indexOf(':') >= 0) return null;
        return n;
    }

    private void addDigestAlgorithm(AlgorithmIdentifier a) {
        for (AlgorithmIdentifier known : digestAlgorithms) {
            if (known.getAlgorithm().equals(a.getAlgorithm())) return;
        }
        digestAlgorithms.add(a);
    }

    public String getEnvelopeFormatName() {
        return envelopeFormatName;
    }

    public String getContentFileName() {
        return contentFileName;
    }

    /** Marks a document read from an interpretable HTML signature, keeping its visible part. */
    public void setHtmlEnvelope(String formatName, String visiblePart) {
        envelopeFormatName = formatName;
        htmlVisiblePart = visiblePart;
    }

    /** The visible part of the HTML signature it was read from, or null. */
    public String getHtmlVisiblePart() {
        return htmlVisiblePart;
    }

    /** The content's size in bytes, or -1 when the content is not available. */
    public long getContentLength() {
        return content == null ? -1 : content.length();
    }

    /** The content from its start; null when it is not available. */
    public InputStream openContent() throws IOException {
        return content == null ? null : content.open();
    }

    /** Signatures in file order, earliest first. */
    public SignatureCertificateChain[] getSignatures() {
        List<X509Certificate> pool = certificatePool();
        SignatureCertificateChain[] out = new SignatureCertificateChain[signerInfos.size()];
        for (int i = 0; i < out.length; i++) out[i] = signatureAt(i, pool);
        return out;
    }

    private SignatureCertificateChain signatureAt(int i, List<X509Certificate> pool) {
        SignerInfo info = signerInfos.get(i);
        byte[] token = timestampToken(info);
        Supplier<X509Certificate[]> chain = () -> chainOf(info, pool);
        return token == null ? new SignatureCertificateChain(this, i, chain)
                : new TimestampedSignatureCertificateChain(this, i, chain, token, info.getEncryptedDigest().getOctets());
    }

    /** The signature-time-stamp token (RFC 3161 appendix A) of a signer, or null. */
    private static byte[] timestampToken(SignerInfo info) {
        if (info.getUnauthenticatedAttributes() == null) return null;
        try {
            org.bouncycastle.asn1.cms.Attribute a = new AttributeTable(info.getUnauthenticatedAttributes())
                    .get(PKCSObjectIdentifiers.id_aa_signatureTimeStampToken);
            if (a == null || a.getAttrValues().size() == 0) return null;
            return a.getAttrValues().getObjectAt(0).toASN1Primitive().getEncoded(ASN1Encoding.DER);
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    /** Adds a parallel signature with the chain's key; a wrong password raises UnrecoverableKeyException. */
    public SignatureCertificateChain addSignature(PrivateKeyCertificateChain chain, String password)
            throws UnrecoverableKeyException, IOException {
        X509Certificate[] certs = chain.getMainCertificateChain();
        append(signerInfo(chain, password), certs);
        return signatureAt(signerInfos.size() - 1, certificatePool());
    }

    /**
     * Adds a parallel signature that carries a time stamp of the responder over its
     * signature value (CAdES-B-T). The responder is connected with the chain first if the
     * caller has not done so. A token that does not cover this signature raises
     * BadFormatException; nothing is added then.
     */
    public TimestampedSignatureCertificateChain addTimestampedSignature(PrivateKeyCertificateChain chain,
            String password, TimestampResponder responder)
            throws UnrecoverableKeyException, IOException, AuthorizationException, BadFormatException {
        if (responder == null) throw new CommunicationException("no time-stamp responder");
        char[] pw = password == null ? new char[0] : password.toCharArray();
        if (!responder.isConnectedWith(chain)) responder.connect(chain, pw);
        SignerInfo plain = signerInfo(chain, password);
        byte[] value = plain.getEncryptedDigest().getOctets();
        byte[] imprint;
        try {
            imprint = java.security.MessageDigest.getInstance("SHA-256").digest(value);
        } catch (GeneralSecurityException e) {
            throw new IOException(e);
        }
        TimeStampToken token = responder.stamp(imprint);
        if (!java.util.Arrays.equals(imprint, token.getTimeStampInfo().getMessageImprintDigest())) {
            throw new BadFormatException("the time stamp does not cover this signature");
        }
        org.bouncycastle.asn1.cms.Attribute stamp = new org.bouncycastle.asn1.cms.Attribute(
                PKCSObjectIdentifiers.id_aa_signatureTimeStampToken,
                new DERSet(token.toCMSSignedData().toASN1Structure()));
        SignerInfo stamped = new SignerInfo(plain.getSID(), plain.getDigestAlgorithm(), plain.getAuthenticatedAttributes(),
                plain.getDigestEncryptionAlgorithm(), plain.getEncryptedDigest(), new DERSet(stamp));
        append(stamped, chain.getMainCertificateChain());
        SignatureCertificateChain added = signatureAt(signerInfos.size() - 1, certificatePool());
        if (!(added instanceof TimestampedSignatureCertificateChain)) throw new BadFormatException("time stamp lost");
        return (TimestampedSignatureCertificateChain) added;
    }

    private SignerInfo signerInfo(PrivateKeyCertificateChain chain, String password)
            throws UnrecoverableKeyException, IOException {
        if (chain == null) throw new IOException("no certificate chain to sign with");
        PrivateKey key = chain.getPrivateKey(password == null ? new char[0] : password.toCharArray());
        X509Certificate[] certs = chain.getMainCertificateChain();
        byte[] digest = digest(DigestAlgorithms.SHA256.getAlgorithm());
        if (digest == null) throw new IOException("the document has no content to sign");
        try {
            return SignerInfoFactory.create(key, certs[0], digest, contentType, contentFileName, new Date());
        } catch (GeneralSecurityException e) {
            throw new IOException("signing failed: " + e.getMessage(), e);
        }
    }

    private void append(SignerInfo info, X509Certificate[] certs) throws IOException {
        addDigestAlgorithm(DigestAlgorithms.SHA256);
        for (X509Certificate c : certs) addCertificate(c);
        signerInfos.add(info);
        signerEncodings.add(info.getEncoded(ASN1Encoding.DER));
    }

    private void addCertificate(X509Certificate c) throws IOException {
        DocumentCertificate added = DocumentCertificate.of(c);
        byte[] enc = added.signerEncoding();
        for (DocumentCertificate known : certificates) {
            if (Arrays.equals(known.der(), enc)) return;
        }
        certificates.add(added);
    }

    /** The content digest for the algorithm, or null without content or for an unknown algorithm. */
    public synchronized byte[] digest(ASN1ObjectIdentifier algorithm) throws IOException {
        byte[] known = digests.get(algorithm);
        if (known != null) return known.clone();
        if (content == null || DigestAlgorithms.create(algorithm) == null) return null;
        Set<ASN1ObjectIdentifier> wanted = new HashSet<>();
        wanted.add(algorithm);
        for (AlgorithmIdentifier a : digestAlgorithms) {
            if (!digests.containsKey(a.getAlgorithm())) wanted.add(a.getAlgorithm());
        }
        DigestingStream d = new DigestingStream(wanted, null);
        byte[] buffer = new byte[CmsStreamWriter.copyBufferSize(content.length())];
        try (InputStream in = content.open()) {
            int n;
            while ((n = in.read(buffer)) > 0) d.write(buffer, 0, n);
        }
        digests.putAll(d.results());
        return digests.get(algorithm).clone();
    }

    List<X509Certificate> certificatePool() {
        List<X509Certificate> pool = new ArrayList<>();
        for (DocumentCertificate known : certificates) {
            // Only plain certificates; attribute and other certificate choices are kept but unused.
            X509Certificate c = known.x509();
            if (c != null) pool.add(c);
        }
        return pool;
    }

    private X509Certificate[] chainOf(SignerInfo info, List<X509Certificate> pool) {
        X509Certificate signer = SignerMatch.find(info, pool);
        if (signer == null) return new X509Certificate[0];
        List<X509Certificate> all = new ArrayList<>(pool);
        all.addAll(TrustAnchors.load(settings.trustFolder()).certificates());
        return ChainOrder.fromLeaf(signer, all);
    }

    EngineSettings settings() {
        return settings;
    }

    SignerInfo signerInfo(int index) {
        return signerInfos.get(index);
    }

    /** The SignedData without content, as BC's verifier expects it beside the digests. */
    org.bouncycastle.asn1.cms.ContentInfo detachedStructure() {
        ASN1EncodableVector digestSet = new ASN1EncodableVector();
        for (AlgorithmIdentifier a : digestAlgorithms) digestSet.add(a);
        ASN1EncodableVector signers = new ASN1EncodableVector();
        for (SignerInfo s : signerInfos) signers.add(s);
        org.bouncycastle.asn1.cms.SignedData sd = new org.bouncycastle.asn1.cms.SignedData(
                new DLSet(digestSet), new org.bouncycastle.asn1.cms.ContentInfo(contentType, null),
                certificates.isEmpty() ? null : new DLSet(certificateStructures()), crls,
                new DLSet(signers));
        return new org.bouncycastle.asn1.cms.ContentInfo(CMSObjectIdentifiers.signedData, sd);
    }

    private ASN1Encodable[] certificateStructures() {
        ASN1Encodable[] out = new ASN1Encodable[certificates.size()];
        for (int i = 0; i < out.length; i++) out[i] = certificates.get(i).structure;
        return out;
    }

    boolean hasContent() {
        return content != null;
    }

    /** SignedData version (RFC 5652 5.1): 3 when any signer uses a key identifier or content is not data. */
    private int outputVersion() {
        int v = 1;
        if (!contentType.equals(CMSObjectIdentifiers.data)) v = 3;
        for (SignerInfo s : signerInfos) {
            if (s.getVersion().intValueExact() == 3) v = 3;
        }
        return Math.max(v, version);
    }

    /** Writes the whole signed document with its content (DER). */
    public void writeSignedData(OutputStream out) throws IOException {
        if (content == null) throw new IOException("the document's content is not available");
        write(out, content);
    }

    /** Writes the signatures alone: a detached SignedData (DER). */
    public void writeSignatures(OutputStream out) throws IOException {
        write(out, null);
    }

    private void write(OutputStream out, ContentSource withContent) throws IOException {
        List<byte[]> certificateEncodings = new ArrayList<>();
        for (DocumentCertificate known : certificates) certificateEncodings.add(known.der());
        CmsStreamWriter.write(out, outputVersion(), digestAlgorithms, contentType, withContent,
                certificateEncodings, crls, signerEncodings);
    }

    /** Writes the signed content itself. */
    public void writeContent(OutputStream out) throws IOException {
        if (content == null) throw new IOException("the document's content is not available");
        byte[] buffer = new byte[CmsStreamWriter.copyBufferSize(content.length())];
        try (InputStream in = content.open()) {
            int n;
            while ((n = in.read(buffer)) > 0) out.write(buffer, 0, n);
        }
        out.flush();
    }
}
