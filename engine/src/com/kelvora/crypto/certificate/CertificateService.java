package com.kelvora.crypto.certificate;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.io.OutputStream;
import java.net.URL;

/** Writing certificate chains to files. */
public interface CertificateService {
    void writeCertificateChain(CertificateChain chain, OutputStream out) throws IOException;

    void exportToHTML(CertificateChain chain, OutputStream out, URL base) throws BadFormatException;

    void exportToHTML(CertificateChain chain, OutputStream out) throws BadFormatException;
}
