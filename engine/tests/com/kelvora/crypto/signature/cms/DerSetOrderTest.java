package com.kelvora.crypto.signature.cms;

import static org.junit.Assert.assertArrayEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.ASN1Integer;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DEROctetString;
import org.bouncycastle.asn1.DERSequence;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERTaggedObject;
import org.bouncycastle.asn1.DERUTF8String;
import org.junit.Test;

/** The certificates of a signed file are written in the order a DER encoder gives them. */
public class DerSetOrderTest {
    private static ASN1Encodable seq(ASN1Encodable... items) {
        return new DERSequence(items);
    }

    private static final class Case {
        final String name;
        final ASN1Encodable[] elements;

        Case(String name, ASN1Encodable... elements) {
            this.name = name;
            this.elements = elements;
        }
    }

    @Test
    public void sameBytesAsTheDerEncoder() throws Exception {
        byte[] big = new byte[300];
        Arrays.fill(big, (byte) 0x7f);
        Case[] cases = {
            new Case("one element", seq(new ASN1Integer(5))),
            new Case("already in order", seq(new ASN1Integer(1)), seq(new ASN1Integer(2))),
            new Case("reversed", seq(new ASN1Integer(9)), seq(new ASN1Integer(2)), seq(new ASN1Integer(1))),
            new Case("long form length sorts after short",
                    seq(new DEROctetString(big)), seq(new DEROctetString(new byte[] {1}))),
            new Case("high octets are unsigned", seq(new ASN1Integer(0xff80)), seq(new ASN1Integer(0x10))),
            new Case("tags before contents", new DEROctetString(new byte[] {9}), new ASN1Integer(300),
                    seq(new ASN1Integer(0)), new ASN1ObjectIdentifier("1.2.3")),
            new Case("constructed bit ignored",
                    new DERTaggedObject(true, 3, new ASN1Integer(1)), new DERTaggedObject(false, 3, new DEROctetString(new byte[] {0}))),
            new Case("equal elements", new DERUTF8String("same"), new DERUTF8String("same"), new DERUTF8String("other")),
        };
        for (Case c : cases) {
            List<byte[]> encodings = new ArrayList<>();
            for (ASN1Encodable e : c.elements) encodings.add(e.toASN1Primitive().getEncoded(ASN1Encoding.DER));
            byte[] expected = new DERTaggedObject(false, 0, new DERSet(c.elements)).getEncoded(ASN1Encoding.DER);
            assertArrayEquals(c.name, expected, CmsStreamWriter.setOf(0xa0, encodings));
        }
    }
}
