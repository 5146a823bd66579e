package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.pkcs.ContentInfo;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PrivateKeyInfo;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.openssl.jcajce.JcaPEMKeyConverter;
import org.bouncycastle.operator.InputDecryptorProvider;
import org.bouncycastle.operator.bc.BcDefaultDigestProvider;
import org.bouncycastle.pkcs.PKCS12PfxPdu;
import org.bouncycastle.pkcs.PKCS12SafeBag;
import org.bouncycastle.pkcs.PKCS12SafeBagFactory;
import org.bouncycastle.pkcs.PKCS8EncryptedPrivateKeyInfo;
import org.bouncycastle.pkcs.bc.BcPKCS12MacCalculatorBuilderProvider;
import org.bouncycastle.pkcs.jcajce.JcePKCSPBEInputDecryptorProviderBuilder;

/**
 * Bouncy Castle's reading of PKCS#12 (RFC 7292). Without a password it gives the plain
 * certificate bags only; with one it checks the MAC (password as BMPString, 7292 B.1) and
 * decrypts with PBES2 (password as UTF-8, as OpenSSL does) or the PKCS#12 PBE schemes.
 * Unlike the JDK's reader it accepts passwords beyond ASCII.
 */
final class Pkcs12BcReader {
    private Pkcs12BcReader() {}

    static Pkcs12Content read(byte[] der, char[] password) throws Exception {
        PKCS12PfxPdu pfx = new PKCS12PfxPdu(der);
        if (password != null && pfx.hasMac()) {
            boolean valid = pfx.isMacValid(
                    new BcPKCS12MacCalculatorBuilderProvider(BcDefaultDigestProvider.INSTANCE), password);
            // Some writers derive the MAC key from an empty password as if it were absent.
            if (!valid) throw new UnrecoverableKeyException("wrong password");
        }
        List<PKCS12SafeBag> bags = new ArrayList<>();
        for (ContentInfo info : pfx.getContentInfos()) {
            PKCS12SafeBagFactory factory;
            if (info.getContentType().equals(PKCSObjectIdentifiers.encryptedData)) {
                if (password == null) continue;
                try {
                    factory = new PKCS12SafeBagFactory(info, decryptor(password));
                } catch (Exception e) {
                    throw new UnrecoverableKeyException("certificates cannot be decrypted");
                }
            } else {
                factory = new PKCS12SafeBagFactory(info);
            }
            bags.addAll(Arrays.asList(factory.getSafeBags()));
        }

        List<X509CertificateHolder> certs = new ArrayList<>();
        List<byte[]> certIds = new ArrayList<>();
        PrivateKeyInfo keyInfo = null;
        byte[] keyId = null;
        boolean sawKey = false;
        for (PKCS12SafeBag bag : bags) {
            if (bag.getType().equals(PKCSObjectIdentifiers.certBag)) {
                Object value = bag.getBagValue();
                if (value instanceof X509CertificateHolder) {
                    certs.add((X509CertificateHolder) value);
                    certIds.add(localKeyId(bag));
                }
            } else if (bag.getType().equals(PKCSObjectIdentifiers.pkcs8ShroudedKeyBag)) {
                sawKey = true;
                if (password != null && keyInfo == null) {
                    PKCS8EncryptedPrivateKeyInfo enc = (PKCS8EncryptedPrivateKeyInfo) bag.getBagValue();
                    try {
                        keyInfo = enc.decryptPrivateKeyInfo(decryptor(password));
                    } catch (Exception e) {
                        throw new UnrecoverableKeyException("wrong password");
                    }
                    keyId = localKeyId(bag);
                }
            } else if (bag.getType().equals(PKCSObjectIdentifiers.keyBag)) {
                sawKey = true;
                if (keyInfo == null) {
                    keyInfo = (PrivateKeyInfo) bag.getBagValue();
                    keyId = localKeyId(bag);
                }
            }
        }
        if (certs.isEmpty()) {
            throw new BadFormatException(password == null
                    ? "no readable certificate without the password" : "no certificate");
        }
        if (password != null && !sawKey) throw new BadFormatException("no private key");

        X509Certificate[] all = new X509Certificate[certs.size()];
        JcaX509CertificateConverter converter = new JcaX509CertificateConverter();
        for (int i = 0; i < all.length; i++) all[i] = converter.getCertificate(certs.get(i));
        int leaf = leafIndex(all, certIds, keyId);
        X509Certificate[] chain = ChainOrder.fromLeaf(all[leaf], Arrays.asList(all));
        PrivateKey key = keyInfo == null ? null : new JcaPEMKeyConverter().getPrivateKey(keyInfo);
        return new Pkcs12Content(chain, key);
    }

    /** The certificate of the key: same local key id, else the one that issues no other. */
    private static int leafIndex(X509Certificate[] all, List<byte[]> ids, byte[] keyId) {
        if (keyId != null) {
            for (int i = 0; i < all.length; i++) {
                if (ids.get(i) != null && Arrays.equals(ids.get(i), keyId)) return i;
            }
        }
        for (int i = 0; i < all.length; i++) {
            if (ids.get(i) != null) return i;
        }
        for (int i = 0; i < all.length; i++) {
            boolean issuesOther = false;
            for (int j = 0; j < all.length; j++) {
                if (i != j && all[j].getIssuerX500Principal().equals(all[i].getSubjectX500Principal())
                        && !all[j].getSubjectX500Principal().equals(all[j].getIssuerX500Principal())) {
                    issuesOther = true;
                }
            }
            if (!issuesOther) return i;
        }
        return 0;
    }

    private static byte[] localKeyId(PKCS12SafeBag bag) {
        if (bag.getAttributes() == null) return null;
        for (org.bouncycastle.asn1.pkcs.Attribute a : bag.getAttributes()) {
            if (a.getAttrType().equals(PKCSObjectIdentifiers.pkcs_9_at_localKeyId)) {
                ASN1Encodable v = a.getAttributeValues()[0];
                return ASN1OctetString.getInstance(v).getOctets();
            }
        }
        return null;
    }

    private static InputDecryptorProvider decryptor(char[] password) throws Exception {
        return new JcePKCSPBEInputDecryptorProviderBuilder().setProvider(Pkcs12Codec.bcProvider()).build(password);
    }

}
