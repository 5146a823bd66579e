package com.kelvora.crypto.certificate.data;

import com.kelvora.crypto.certificate.store.KeySource;
import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.Pkcs12Content;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.io.OutputStream;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;

/** A chain whose private key we hold, locked by the chain's own password. */
public class PrivateKeyCertificateChain extends CertificateChain {
    private final KeySource keySource;

    public PrivateKeyCertificateChain(X509Certificate[] chain, KeySource keySource) {
        super(chain);
        this.keySource = keySource;
    }

    public KeySource getKeySource() {
        return keySource;
    }

    /** The private key; a password that does not open it raises UnrecoverableKeyException. */
    public PrivateKey getPrivateKey(char[] password) throws UnrecoverableKeyException, IOException {
        try {
            Pkcs12Content content = keySource.open(password);
            if (content.key == null) throw new UnrecoverableKeyException("no private key");
            if (!content.chain[0].getPublicKey().equals(getMainCertificate().getPublicKey())) {
                throw new UnrecoverableKeyException("the key file no longer holds this chain");
            }
            return content.key;
        } catch (BadFormatException e) {
            throw new IOException(e.getMessage(), e);
        }
    }

    /**
     * Writes key and chain as a PKCS#12 file protected by the same password that opens the
     * key here; the stream is left open.
     */
    public void exportToPKCS12(OutputStream out, String password) throws UnrecoverableKeyException, IOException {
        char[] pw = password == null ? new char[0] : password.toCharArray();
        PrivateKey key = getPrivateKey(pw);
        out.write(Pkcs12Codec.write(key, getMainCertificateChain(), pw, null));
        out.flush();
    }
}
