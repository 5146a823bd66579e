package com.kelvora.crypto.certificate.server;

import com.kelvora.crypto.certificate.CertificateService;
import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.util.ChainHtml;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.io.OutputStream;
import java.net.URL;
import java.security.cert.CertificateEncodingException;
import java.security.cert.X509Certificate;

/**
 * writeCertificateChain writes the main certificate in DER, the ".cer" form every system
 * opens; exportToHTML writes a readable page of the whole chain. The page is
 * self-contained, so the form with a base URL writes the same page.
 */
public class CertificateServerImpl implements CertificateService {
    @Override
    public void writeCertificateChain(CertificateChain chain, OutputStream out) throws IOException {
        X509Certificate main = chain.getMainCertificate();
        if (main == null) throw new IOException("the chain has no certificate");
        try {
            out.write(main.getEncoded());
        } catch (CertificateEncodingException e) {
            throw new IOException(e.getMessage(), e);
        }
        out.flush();
    }

    @Override
    public void exportToHTML(CertificateChain chain, OutputStream out, URL base) throws BadFormatException {
        exportToHTML(chain, out);
    }

    @Override
    public void exportToHTML(CertificateChain chain, OutputStream out) throws BadFormatException {
        try {
            ChainHtml.write(chain, out);
        } catch (IOException | RuntimeException e) {
            throw new BadFormatException("cannot write the certificate page: " + e.getMessage(), e);
        }
    }
}
