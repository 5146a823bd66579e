package com.kelvora.crypto.signature.cms;

import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1Integer;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1Set;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERTaggedObject;
import org.bouncycastle.asn1.BERTags;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;

/**
 * Writes ContentInfo(SignedData) in DER with definite lengths (X.690 10.1), computing every
 * length up front so the content can be copied straight from its source: the document is
 * never held in memory. Signer infos are written in the order given (earlier signers
 * first), each as its own encoding, so existing signatures stay byte for byte. Certificates
 * come as their DER encodings and are written as a DER SET OF (sorted by encoding).
 */
public final class CmsStreamWriter {
    /** Largest piece of content read or written at once. */
    private static final int MAX_COPY_BUFFER = 1 << 20;
    private static final int MIN_COPY_BUFFER = 8 << 10;
    /** The parts before and after the content are small: gathered into few writes. */
    private static final int OUTPUT_BUFFER = 16 << 10;

    private CmsStreamWriter() {}

    /** A copy buffer for content of that length: no larger than the content needs. */
    public static int copyBufferSize(long contentLength) {
        return (int) Math.max(MIN_COPY_BUFFER, Math.min(MAX_COPY_BUFFER, contentLength));
    }

    public static void write(OutputStream destination, int version, List<AlgorithmIdentifier> digestAlgorithms,
            ASN1ObjectIdentifier contentType, ContentSource content, List<byte[]> certificates, ASN1Set crls,
            List<byte[]> signerInfos) throws IOException {
        byte[] versionDer = new ASN1Integer(version).getEncoded(ASN1Encoding.DER);
        byte[] digestsDer = new DERSet(digestAlgorithms.toArray(new AlgorithmIdentifier[0])).getEncoded(ASN1Encoding.DER);
        byte[] typeDer = contentType.getEncoded(ASN1Encoding.DER);
        byte[] certsDer = certificates == null || certificates.isEmpty() ? new byte[0]
                : setOf(0xa0, certificates);
        byte[] crlsDer = crls == null || crls.size() == 0 ? new byte[0]
                : new DERTaggedObject(false, 1, new DERSet(crls.toArray())).getEncoded(ASN1Encoding.DER);
        ByteArrayOutputStream signers = new ByteArrayOutputStream();
        for (byte[] s : signerInfos) signers.write(s);
        byte[] signersDer = concat(header(0x31, signers.size()), signers.toByteArray());

        long contentLength = content == null ? 0 : content.length();
        byte[] octetHeader = content == null ? new byte[0] : header(0x04, contentLength);
        byte[] explicitHeader = content == null ? new byte[0] : header(0xa0, octetHeader.length + contentLength);
        long encapBody = typeDer.length + explicitHeader.length + octetHeader.length + contentLength;
        byte[] encapHeader = header(0x30, encapBody);
        long sdBody = versionDer.length + digestsDer.length + encapHeader.length + encapBody
                + certsDer.length + crlsDer.length + signersDer.length;
        byte[] sdHeader = header(0x30, sdBody);
        byte[] outerExplicit = header(0xa0, sdHeader.length + sdBody);
        byte[] signedDataOid = CMSObjectIdentifiers.signedData.getEncoded(ASN1Encoding.DER);
        byte[] ciHeader = header(0x30, signedDataOid.length + outerExplicit.length + sdHeader.length + sdBody);

        OutputStream out = new BufferedOutputStream(destination, OUTPUT_BUFFER);
        out.write(ciHeader);
        out.write(signedDataOid);
        out.write(outerExplicit);
        out.write(sdHeader);
        out.write(versionDer);
        out.write(digestsDer);
        out.write(encapHeader);
        out.write(typeDer);
        if (content != null) {
            out.write(explicitHeader);
            out.write(octetHeader);
            long copied = 0;
            byte[] buffer = new byte[copyBufferSize(contentLength)];
            try (InputStream in = content.open()) {
                int n;
                while ((n = in.read(buffer)) > 0) {
                    copied += n;
                    if (copied > contentLength) break;
                    out.write(buffer, 0, n);
                }
            }
            if (copied != contentLength) throw new IOException("the content changed while it was written");
        }
        out.write(certsDer);
        out.write(crlsDer);
        out.write(signersDer);
        out.flush();
    }

    /**
     * A SET OF in DER (X.690 11.6): the elements' encodings in ascending order, compared as
     * octet strings (a shorter one as if padded with zero octets), under the given tag.
     */
    static byte[] setOf(int tag, List<byte[]> elements) {
        List<byte[]> sorted = new ArrayList<>(elements);
        sorted.sort(CmsStreamWriter::compareEncodings);
        long length = 0;
        for (byte[] e : sorted) length += e.length;
        byte[] header = header(tag, length);
        byte[] out = new byte[Math.toIntExact(header.length + length)];
        System.arraycopy(header, 0, out, 0, header.length);
        int at = header.length;
        for (byte[] e : sorted) {
            System.arraycopy(e, 0, out, at, e.length);
            at += e.length;
        }
        return out;
    }

    /** Order of two element encodings in a DER set; the constructed bit of the tag does not count. */
    static int compareEncodings(byte[] a, byte[] b) {
        if (a.length == 0 || b.length == 0) return Integer.compare(a.length, b.length);
        int a0 = a[0] & ~BERTags.CONSTRUCTED & 0xff, b0 = b[0] & ~BERTags.CONSTRUCTED & 0xff;
        if (a0 != b0) return Integer.compare(a0, b0);
        int n = Math.max(a.length, b.length);
        for (int i = 1; i < n; i++) {
            int x = i < a.length ? a[i] & 0xff : 0;
            int y = i < b.length ? b[i] & 0xff : 0;
            if (x != y) return Integer.compare(x, y);
        }
        return 0;
    }

    /** Identifier and definite length octets (X.690 8.1.3). */
    static byte[] header(int tag, long length) {
        if (length < 0x80) return new byte[] {(byte) tag, (byte) length};
        int count = (64 - Long.numberOfLeadingZeros(length) + 7) / 8;
        byte[] h = new byte[2 + count];
        h[0] = (byte) tag;
        h[1] = (byte) (0x80 | count);
        for (int i = 0; i < count; i++) h[2 + i] = (byte) (length >>> (8 * (count - 1 - i)));
        return h;
    }

    private static byte[] concat(byte[] a, byte[] b) {
        byte[] r = new byte[a.length + b.length];
        System.arraycopy(a, 0, r, 0, a.length);
        System.arraycopy(b, 0, r, a.length, b.length);
        return r;
    }
}
