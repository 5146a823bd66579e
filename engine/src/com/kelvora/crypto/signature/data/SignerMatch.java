package com.kelvora.crypto.signature.data;

import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.List;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.cms.IssuerAndSerialNumber;
import org.bouncycastle.asn1.cms.SignerIdentifier;
import org.bouncycastle.asn1.cms.SignerInfo;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x509.Extension;

/** Finds the certificate a SignerInfo names (RFC 5652 5.3: issuer and serial, or key identifier). */
final class SignerMatch {
    private SignerMatch() {}

    static X509Certificate find(SignerInfo info, List<X509Certificate> pool) {
        SignerIdentifier sid = info.getSID();
        for (X509Certificate c : pool) {
            if (sid.isTagged()) {
                byte[] want = ASN1OctetString.getInstance(sid.getId()).getOctets();
                byte[] ext = c.getExtensionValue(Extension.subjectKeyIdentifier.getId());
                if (ext == null) continue;
                byte[] have = ASN1OctetString.getInstance(ASN1OctetString.getInstance(ext).getOctets()).getOctets();
                if (Arrays.equals(want, have)) return c;
            } else {
                IssuerAndSerialNumber ias = IssuerAndSerialNumber.getInstance(sid.getId());
                X500Name issuer = X500Name.getInstance(c.getIssuerX500Principal().getEncoded());
                if (ias.getSerialNumber().getValue().equals(c.getSerialNumber()) && ias.getName().equals(issuer)) {
                    return c;
                }
            }
        }
        return null;
    }
}
