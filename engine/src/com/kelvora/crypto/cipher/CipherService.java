package com.kelvora.crypto.cipher;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.cipher.exception.RecipientNotFoundException;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.UnrecoverableKeyException;
import org.bouncycastle.cms.CMSException;

/**
 * Encrypts documents for certificate holders and decrypts them with their keys, as CMS
 * EnvelopedData (RFC 5652) in BER. Both directions stream; the caller's streams stay open.
 */
public interface CipherService {
    /**
     * Encrypts in for the main certificate of every recipient chain, recording sourceFileName
     * with the envelope. A recipient that cannot be encrypted for raises CMSException.
     */
    void encrypt(InputStream in, String sourceFileName, CertificateChain[] recipients, OutputStream out)
            throws IOException, CMSException;

    /**
     * Decrypts in with the chain's private key into out and returns the recorded source file
     * name, cut to its last path element ("" when the envelope records none). Not for this chain's certificate:
     * RecipientNotFoundException; a password that does not open the key:
     * UnrecoverableKeyException; a damaged or foreign file: BadFormatException; the streams'
     * own failures: IOException. Data already written to out is not taken back.
     */
    String decrypt(InputStream in, PrivateKeyCertificateChain chain, char[] password, OutputStream out)
            throws IOException, BadFormatException, UnrecoverableKeyException, RecipientNotFoundException;
}
