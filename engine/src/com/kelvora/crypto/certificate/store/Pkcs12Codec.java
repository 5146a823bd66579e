package com.kelvora.crypto.certificate.store;

import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.BouncyCastle;
import java.io.IOException;
import java.security.PrivateKey;
import java.security.SecureRandom;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.List;
import org.bouncycastle.asn1.DERBMPString;
import org.bouncycastle.asn1.DEROctetString;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.asn1.DERNull;
import org.bouncycastle.operator.OutputEncryptor;
import org.bouncycastle.pkcs.PKCS12PfxPdu;
import org.bouncycastle.pkcs.PKCS12PfxPduBuilder;
import org.bouncycastle.pkcs.PKCS12SafeBag;
import org.bouncycastle.pkcs.PKCS12SafeBagBuilder;
import org.bouncycastle.pkcs.jcajce.JcaPKCS12SafeBagBuilder;
import org.bouncycastle.pkcs.jcajce.JcePKCS12MacCalculatorBuilder;
import org.bouncycastle.pkcs.jcajce.JcePKCSPBEOutputEncryptorBuilder;

/**
 * Reads and writes PKCS#12 files. The files we write keep the certificates in plain bags
 * (so a store can list its chains without any password) and the key in a shrouded bag
 * (PBES2, AES-256-CBC, PBKDF2 with HMAC-SHA-256), with a SHA-256 integrity MAC: OpenSSL 3
 * and the JDK read them. Files of others may also hold encrypted certificate bags; those
 * are read when a password is given.
 *
 * Reading with a password uses the JDK's reader for printable ASCII passwords and Bouncy Castle's
 * (Pkcs12BcReader) otherwise; without a password only plain certificate bags are read.
 *
 * Whatever the input, failures are the checked exceptions below, never a runtime error:
 * the bytes come from files anybody can put in the store folder.
 */
public final class Pkcs12Codec {
    private static final int ITERATIONS = 10000;

    private Pkcs12Codec() {}

    /**
     * Parses a PKCS#12 file. Without a password only plain certificate bags are read and the
     * key stays closed. With a password the MAC is checked and the key opened; a password
     * that does not fit raises UnrecoverableKeyException.
     */
    public static Pkcs12Content read(byte[] der, char[] password)
            throws BadFormatException, UnrecoverableKeyException {
        try {
            return parse(der, password);
        } catch (UnrecoverableKeyException | BadFormatException e) {
            throw e;
        } catch (Exception | StackOverflowError e) {
            throw new BadFormatException("not a readable PKCS#12 file: " + e.getMessage(), e);
        }
    }

    private static Pkcs12Content parse(byte[] der, char[] password) throws Exception {
        // The JDK's reader is quick to start but takes printable ASCII passwords only.
        if (password != null && isPrintableAscii(password)) return withKey(der, password);
        return Pkcs12BcReader.read(der, password);
    }

    private static boolean isPrintableAscii(char[] password) {
        for (char c : password) {
            if (c < 0x20 || c > 0x7e) return false;
        }
        return true;
    }

    static java.security.Provider bcProvider() {
        return BouncyCastle.provider();
    }

    /**
     * With the password, the JDK's own PKCS#12 reader does the work: it checks the MAC,
     * decrypts certificate and key bags of every usual kind (PBES2 with AES, the PKCS#12 PBE
     * algorithms) and needs no provider of ours.
     */
    private static Pkcs12Content withKey(byte[] der, char[] password) throws Exception {
        // The JDK reader trusts the outer structure; BC checks it first so garbage fails cleanly.
        new PKCS12PfxPdu(der);
        java.security.KeyStore ks = java.security.KeyStore.getInstance("PKCS12");
        try {
            ks.load(new java.io.ByteArrayInputStream(der), password);
        } catch (IOException e) {
            if (e.getCause() instanceof UnrecoverableKeyException || String.valueOf(e.getMessage()).contains("password")) {
                throw new UnrecoverableKeyException("wrong password");
            }
            throw new BadFormatException("not a readable PKCS#12 file: " + e.getMessage(), e);
        }
        List<X509Certificate> all = new ArrayList<>();
        PrivateKey key = null;
        X509Certificate leaf = null;
        for (String alias : java.util.Collections.list(ks.aliases())) {
            if (ks.isKeyEntry(alias) && key == null) {
                try {
                    key = (PrivateKey) ks.getKey(alias, password);
                } catch (UnrecoverableKeyException e) {
                    throw e;
                } catch (Exception e) {
                    throw new UnrecoverableKeyException("key cannot be opened");
                }
                java.security.cert.Certificate[] chain = ks.getCertificateChain(alias);
                if (chain != null) {
                    for (java.security.cert.Certificate c : chain) all.add((X509Certificate) c);
                    if (chain.length > 0) leaf = (X509Certificate) chain[0];
                }
            } else if (ks.isCertificateEntry(alias)) {
                all.add((X509Certificate) ks.getCertificate(alias));
            }
        }
        if (key == null) throw new BadFormatException("no private key");
        if (leaf == null) throw new BadFormatException("no certificate for the key");
        return new Pkcs12Content(ChainOrder.fromLeaf(leaf, all), key);
    }

    /** Writes key and chain (end entity first) protected by the password. */
    public static byte[] write(PrivateKey key, X509Certificate[] chain, char[] password, String friendlyName)
            throws IOException {
        try {
            byte[] keyId = java.security.MessageDigest.getInstance("SHA-1")
                    .digest(chain[0].getPublicKey().getEncoded());
            OutputEncryptor encryptor = new JcePKCSPBEOutputEncryptorBuilder(NISTObjectIdentifiers.id_aes256_CBC)
                    .setProvider(BouncyCastle.provider())
                    .setPRF(new AlgorithmIdentifier(PKCSObjectIdentifiers.id_hmacWithSHA256, DERNull.INSTANCE))
                    .setIterationCount(ITERATIONS)
                    .setRandom(new SecureRandom())
                    .build(password);
            PKCS12SafeBagBuilder keyBag = new JcaPKCS12SafeBagBuilder(key, encryptor);
            keyBag.addBagAttribute(PKCSObjectIdentifiers.pkcs_9_at_localKeyId, new DEROctetString(keyId));
            if (friendlyName != null) {
                keyBag.addBagAttribute(PKCSObjectIdentifiers.pkcs_9_at_friendlyName, new DERBMPString(friendlyName));
            }
            PKCS12SafeBag[] certBags = new PKCS12SafeBag[chain.length];
            for (int i = 0; i < chain.length; i++) {
                PKCS12SafeBagBuilder b = new JcaPKCS12SafeBagBuilder(chain[i]);
                if (i == 0) {
                    b.addBagAttribute(PKCSObjectIdentifiers.pkcs_9_at_localKeyId, new DEROctetString(keyId));
                    if (friendlyName != null) {
                        b.addBagAttribute(PKCSObjectIdentifiers.pkcs_9_at_friendlyName, new DERBMPString(friendlyName));
                    }
                }
                certBags[i] = b.build();
            }
            PKCS12PfxPduBuilder pfx = new PKCS12PfxPduBuilder();
            for (PKCS12SafeBag bag : certBags) pfx.addData(bag);
            pfx.addData(keyBag.build());
            PKCS12PfxPdu pdu = pfx.build(new JcePKCS12MacCalculatorBuilder(NISTObjectIdentifiers.id_sha256)
                    .setProvider(BouncyCastle.provider()).setIterationCount(ITERATIONS), password);
            return pdu.getEncoded("DER");
        } catch (IOException e) {
            throw e;
        } catch (Exception e) {
            throw new IOException("cannot write PKCS#12: " + e.getMessage(), e);
        }
    }
}
