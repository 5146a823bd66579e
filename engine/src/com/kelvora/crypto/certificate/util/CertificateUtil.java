package com.kelvora.crypto.certificate.util;

import java.security.cert.X509Certificate;
import java.util.HexFormat;
import org.bouncycastle.asn1.ASN1Boolean;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1Enumerated;
import org.bouncycastle.asn1.ASN1GeneralizedTime;
import org.bouncycastle.asn1.ASN1Integer;
import org.bouncycastle.asn1.ASN1Null;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.ASN1Sequence;
import org.bouncycastle.asn1.ASN1Set;
import org.bouncycastle.asn1.ASN1String;
import org.bouncycastle.asn1.ASN1TaggedObject;
import org.bouncycastle.asn1.ASN1UTCTime;
import org.bouncycastle.asn1.x500.AttributeTypeAndValue;
import org.bouncycastle.asn1.x500.RDN;
import org.bouncycastle.asn1.x500.X500Name;

/**
 * Text values of certificates.
 *
 * getExtensionForOIDAsString gives an extension's value as text:
 * a string type (UTF8String, PrintableString, IA5String, BMPString, ...) gives its text;
 * INTEGER and ENUMERATED their decimal value; BOOLEAN "true" or "false"; NULL the empty
 * text; an OBJECT IDENTIFIER its dotted form; a time its ASN.1 time text; an OCTET STRING
 * its octets in lower-case hexadecimal; a SEQUENCE or SET the texts of its elements joined
 * by ", "; a tagged value the text of what it holds. An absent extension gives null.
 */
public final class CertificateUtil {
    private CertificateUtil() {}

    /** The first value of the subject attribute with that identifier, or null when absent. */
    public static String getSubjectOIDValue(X509Certificate certificate, String oid) {
        if (certificate == null || oid == null) return null;
        try {
            ASN1ObjectIdentifier type = new ASN1ObjectIdentifier(oid);
            X500Name subject = X500Name.getInstance(certificate.getSubjectX500Principal().getEncoded());
            for (RDN rdn : subject.getRDNs()) {
                for (AttributeTypeAndValue tv : rdn.getTypesAndValues()) {
                    if (tv.getType().equals(type)) return text(tv.getValue(), 0);
                }
            }
            return null;
        } catch (IllegalArgumentException e) {
            return null;
        }
    }

    /** The extension's value as text (see the class comment), or null when absent. */
    public static String getExtensionForOIDAsString(X509Certificate certificate, String oid) {
        if (certificate == null || oid == null) return null;
        try {
            byte[] wrapped = certificate.getExtensionValue(oid);
            if (wrapped == null) return null;
            byte[] value = ASN1OctetString.getInstance(wrapped).getOctets();
            ASN1Primitive p;
            try {
                p = ASN1Primitive.fromByteArray(value);
            } catch (Exception e) {
                return HexFormat.of().formatHex(value);
            }
            return text(p, 0);
        } catch (IllegalArgumentException e) {
            return null;
        }
    }

    static String text(ASN1Encodable value, int depth) {
        ASN1Primitive p = value.toASN1Primitive();
        if (p instanceof ASN1String) return ((ASN1String) p).getString();
        if (p instanceof ASN1Integer) return ((ASN1Integer) p).getValue().toString();
        if (p instanceof ASN1Enumerated) return ((ASN1Enumerated) p).getValue().toString();
        if (p instanceof ASN1Boolean) return ((ASN1Boolean) p).isTrue() ? "true" : "false";
        if (p instanceof ASN1Null) return "";
        if (p instanceof ASN1ObjectIdentifier) return ((ASN1ObjectIdentifier) p).getId();
        if (p instanceof ASN1GeneralizedTime) return ((ASN1GeneralizedTime) p).getTimeString();
        if (p instanceof ASN1UTCTime) return ((ASN1UTCTime) p).getTime();
        if (p instanceof ASN1OctetString) return HexFormat.of().formatHex(((ASN1OctetString) p).getOctets());
        if (depth < 8 && p instanceof ASN1TaggedObject) {
            ASN1TaggedObject t = (ASN1TaggedObject) p;
            return text(t.getBaseObject(), depth + 1);
        }
        if (depth < 8 && (p instanceof ASN1Sequence || p instanceof ASN1Set)) {
            Iterable<ASN1Encodable> items = p instanceof ASN1Sequence ? (ASN1Sequence) p : (ASN1Set) p;
            StringBuilder b = new StringBuilder();
            for (ASN1Encodable e : items) {
                if (b.length() > 0) b.append(", ");
                b.append(text(e, depth + 1));
            }
            return b.toString();
        }
        try {
            return HexFormat.of().formatHex(p.getEncoded());
        } catch (java.io.IOException e) {
            return "";
        }
    }
}
