package com.kelvora.crypto.certificate.data;

import com.kelvora.crypto.certificate.util.ChainXml;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.OutputStream;
import java.security.cert.X509Certificate;

/** A certificate chain, main (end-entity) certificate first, then its issuers up to the root. */
public class CertificateChain {
    private final X509Certificate[] chain;

    public CertificateChain(X509Certificate[] chain) {
        this.chain = chain == null ? new X509Certificate[0] : chain.clone();
    }

    /** The main certificate; null only for a signature whose signer's certificate is missing. */
    public X509Certificate getMainCertificate() {
        return chain.length == 0 ? null : chain[0];
    }

    public X509Certificate[] getMainCertificateChain() {
        return chain.clone();
    }

    /** An XML description of the chain; the stream is left open. */
    public void exportToXML(OutputStream out) throws BadFormatException {
        ChainXml.write(this, out);
    }
}
