package com.kelvora.crypto.cipher.server;

import org.bouncycastle.asn1.ASN1EncodableVector;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.ess.ContentHints;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;

/**
 * The document's file name travels as a content-hints attribute (RFC 2634 2.9) among the
 * envelope's unprotected attributes, so the content itself stays the plain document and any
 * CMS tool decrypts it as it is. The name is therefore readable without the key.
 */
final class SourceName {
    private SourceName() {}

    static AttributeTable attributes(String name) {
        ContentHints hints = new ContentHints(CMSObjectIdentifiers.data, new DERUTF8String(name));
        ASN1EncodableVector v = new ASN1EncodableVector();
        v.add(new Attribute(PKCSObjectIdentifiers.id_aa_contentHint, new DERSet(hints)));
        return new AttributeTable(v);
    }

    /**
     * The recorded name cut to its last path element, or "" when there is none: it comes from
     * the sender, and callers put the decrypted file beside the encrypted one under this name.
     */
    static String from(AttributeTable attributes) {
        if (attributes == null) return "";
        Attribute a = attributes.get(PKCSObjectIdentifiers.id_aa_contentHint);
        if (a == null || a.getAttrValues().size() == 0) return "";
        ContentHints hints = ContentHints.getInstance(a.getAttrValues().getObjectAt(0));
        if (hints.getContentDescriptionUTF8() == null) return "";
        String name = hints.getContentDescriptionUTF8().getString();
        name = name.substring(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
        return name.equals(".") || name.equals("..") || name.indexOf('\0') >= 0 ? "" : name;
    }
}
