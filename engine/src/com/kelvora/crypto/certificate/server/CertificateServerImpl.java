package com.kelvora.crypto.certificate.server;

import com.kelvora.crypto.certificate.CertificateService;
import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.util.ChainHtml;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.certificate.util.ChainXml;
import com.kelvora.crypto.signature.report.ReportTemplate;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import javax.xml.transform.stream.StreamSource;
import java.io.OutputStream;
import java.net.URL;
import java.security.cert.CertificateEncodingException;
import java.security.cert.X509Certificate;

/**
 * writeCertificateChain writes the main certificate in DER, the ".cer" form every system
 * opens; exportToHTML writes a readable page of the whole chain. The form with a base URL
 * lays the chain's XML description (ChainXml) out with the template "x509" found there
 * (see ReportTemplate), else writes the same built-in page.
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
        ReportTemplate template = ReportTemplate.find(base, "x509", EngineSettings.load());
        if (template != null) {
            try {
                ByteArrayOutputStream xml = new ByteArrayOutputStream();
                ChainXml.write(chain, xml);
                String html = template.apply(new StreamSource(new ByteArrayInputStream(xml.toByteArray())));
                out.write(html.getBytes(StandardCharsets.UTF_8));
                out.flush();
                return;
            } catch (Exception e) {
                System.err.println("certificate template failed, built-in layout used: " + e.getMessage());
            }
        }
        exportToHTML(chain, out);
    }

    @Override
    public void exportToHTML(CertificateChain chain, OutputStream out) throws BadFormatException {
        try {
            ChainHtml.write(chain, out, EngineSettings.load().reportLanguage());
        } catch (IOException | RuntimeException e) {
            throw new BadFormatException("cannot write the certificate page: " + e.getMessage(), e);
        }
    }
}
