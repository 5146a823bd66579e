package com.kelvora.crypto.signature.pdf;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.exception.AuthorizationException;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.signature.timestamp.TimestampService;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.GeneralSecurityException;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;
import java.util.Calendar;
import org.apache.pdfbox.io.MemoryUsageSetting;
import org.apache.pdfbox.io.ScratchFile;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.interactive.digitalsignature.ExternalSigningSupport;
import org.apache.pdfbox.pdmodel.interactive.digitalsignature.PDSignature;
import org.apache.pdfbox.pdmodel.interactive.digitalsignature.SignatureOptions;

/**
 * Signs PDF documents inside the PDF (PAdES, ETSI EN 319 142-1): an invisible signature
 * field added by an incremental update, so the original bytes stay as they were and earlier
 * signatures remain valid, and a CMS signature under the ETSI.CAdES.detached sub-filter over
 * the whole file but the signature value itself. Baseline B-B; B-T when the setting
 * {@value #TIMESTAMP_SERVICE} names a time-stamp service (a "timestamp." key of the engine's
 * settings), whose first responder then stamps the signature. A configured responder that
 * fails makes the signing fail: the signer asked for a time stamp and does not silently get
 * a signature without one.
 *
 * Nothing is written before the key has opened, the document has been read and the responder
 * has admitted us; the signed file is written beside the output and renamed over it when
 * complete, so a failure leaves no output file and the input untouched, and input and
 * output may be the same file.
 */
public class SignaturePDF {
    /** Settings key: name of the time-stamp service for PDF signatures; empty for none. */
    public static final String TIMESTAMP_SERVICE = "pdf.timestamp.service";

    /** Room for the CMS without certificates and time stamp: signer info, attributes, value. */
    private static final int BASE_SIZE = 4096;
    /** Room for a time-stamp token with its responder's certificates. */
    private static final int TOKEN_SIZE = 12288;
    private static final long SCRATCH_MEMORY = 16L << 20;

    public SignaturePDF() {}

    public void SignedPDF(String inputPath, String outputPath, PrivateKeyCertificateChain chain, String password)
            throws UnrecoverableKeyException, FileNotFoundException, IOException, BadFormatException,
            AuthorizationException, CommunicationException, GeneralSecurityException {
        if (inputPath == null || outputPath == null) throw new FileNotFoundException("no PDF path given");
        if (chain == null || chain.getMainCertificate() == null) throw new UnrecoverableKeyException("no signing chain");
        char[] pw = password == null ? new char[0] : password.toCharArray();
        PrivateKey key = chain.getPrivateKey(pw);
        X509Certificate[] certificates = chain.getMainCertificateChain();
        EngineSettings settings = EngineSettings.load();
        TimestampResponder responder = responder(settings, chain, pw);

        Path input = Paths.get(inputPath);
        Path output = Paths.get(outputPath);
        try (ScratchFile scratch = new ScratchFile(MemoryUsageSetting.setupMixed(SCRATCH_MEMORY)
                        .setTempDir(settings.tempFolder().toFile()));
                PDDocument document = SignablePdf.open(input, scratch);
                SignatureOptions options = new SignatureOptions();
                ReplacedFile signed = new ReplacedFile(output)) {
            options.setPreferredSignatureSize(reservedSize(certificates, responder != null));
            document.addSignature(dictionary(certificates[0]), options);
            ExternalSigningSupport external = document.saveIncrementalForExternalSigning(signed.stream());
            byte[] cms;
            try (java.io.InputStream content = external.getContent()) {
                cms = PadesCms.sign(content, key, certificates, responder);
            }
            external.setSignature(cms);
            signed.commit();
        }
    }

    private static TimestampResponder responder(EngineSettings settings, PrivateKeyCertificateChain chain, char[] pw)
            throws UnrecoverableKeyException, AuthorizationException, CommunicationException {
        String service = settings.get(TIMESTAMP_SERVICE);
        if (service == null || service.trim().isEmpty()) return null;
        TimestampService timestamps = new TimestampService(null, service, settings);
        TimestampResponder responder = timestamps.getResponders()[0];
        responder.connect(chain, pw);
        return responder;
    }

    private static PDSignature dictionary(X509Certificate signer) {
        PDSignature signature = new PDSignature();
        signature.setFilter(PDSignature.FILTER_ADOBE_PPKLITE);
        signature.setSubFilter(PDSignature.SUBFILTER_ETSI_CADES_DETACHED);
        String name = CertificateUtil.getSubjectOIDValue(signer, "2.5.4.3");
        if (name != null && !name.isEmpty()) signature.setName(name);
        signature.setSignDate(Calendar.getInstance());
        return signature;
    }

    /** Bytes reserved for the CMS (the file holds twice as many hexadecimal digits). */
    private static int reservedSize(X509Certificate[] certificates, boolean stamped) throws GeneralSecurityException {
        int size = BASE_SIZE + (stamped ? TOKEN_SIZE : 0);
        for (X509Certificate c : certificates) size += c.getEncoded().length;
        return size;
    }
}
