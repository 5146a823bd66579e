package com.kelvora.crypto.cipher.server;

import java.security.GeneralSecurityException;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.security.interfaces.ECPublicKey;
import org.bouncycastle.cms.CMSAlgorithm;
import org.bouncycastle.cms.CMSException;
import org.bouncycastle.cms.Recipient;
import org.bouncycastle.cms.RecipientInfoGenerator;
import org.bouncycastle.cms.jcajce.JceKeyAgreeEnvelopedRecipient;
import org.bouncycastle.cms.jcajce.JceKeyAgreeRecipientInfoGenerator;
import org.bouncycastle.cms.jcajce.JceKeyTransEnvelopedRecipient;
import org.bouncycastle.cms.jcajce.JceKeyTransRecipientInfoGenerator;

/**
 * How the content key reaches a recipient: RSA keys by key transport (PKCS#1 v1.5), EC keys
 * by ephemeral-static ECDH with the X9.63 SHA-256 KDF and AES-256 key wrap, as OpenSSL does.
 * Signing certificates are accepted whatever their key usage says: documents are encrypted
 * for the person who signed them.
 */
final class RecipientKeys {
    private RecipientKeys() {}

    static RecipientInfoGenerator generatorFor(X509Certificate certificate) throws CMSException {
        String algorithm = certificate.getPublicKey().getAlgorithm();
        try {
            if (algorithm.equals("RSA")) {
                return new JceKeyTransRecipientInfoGenerator(certificate).setProvider(CipherProvider.BC);
            }
            if (algorithm.equals("EC") || algorithm.equals("ECDSA")) {
                KeyPairGenerator generator = KeyPairGenerator.getInstance("EC", CipherProvider.BC);
                generator.initialize(((ECPublicKey) certificate.getPublicKey()).getParams());
                KeyPair ephemeral = generator.generateKeyPair();
                return new JceKeyAgreeRecipientInfoGenerator(CMSAlgorithm.ECDH_SHA256KDF, ephemeral.getPrivate(),
                        ephemeral.getPublic(), CMSAlgorithm.AES256_WRAP)
                        .addRecipient(certificate)
                        .setProvider(CipherProvider.BC);
            }
        } catch (GeneralSecurityException | ClassCastException e) {
            throw new CMSException("cannot encrypt for " + certificate.getSubjectX500Principal() + ": " + e.getMessage(), e);
        }
        throw new CMSException("cannot encrypt for a " + algorithm + " key ("
                + certificate.getSubjectX500Principal() + ")");
    }

    /** The recipient that unwraps the content key with the holder's private key. */
    static Recipient recipientFor(PrivateKey key, boolean keyAgreement) {
        if (keyAgreement) {
            return new JceKeyAgreeEnvelopedRecipient(key)
                    .setProvider(CipherProvider.BC)
                    .setContentProvider(CipherProvider.CONTENT);
        }
        return new JceKeyTransEnvelopedRecipient(key)
                .setProvider(CipherProvider.BC)
                .setContentProvider(CipherProvider.CONTENT);
    }
}
