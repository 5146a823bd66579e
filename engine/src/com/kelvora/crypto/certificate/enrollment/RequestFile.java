package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.CipherUtils;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Date;
import java.util.List;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;

/**
 * Opens a registration office's request file: the password envelope with the account's
 * unlock key, then the office's signed message, whose signer must build to one of our trust
 * anchors (anybody can write a file; only the office's is believed).
 */
final class RequestFile {
    /** Descriptions are a few hundred bytes; anything this large is not one. */
    private static final int MAX_SIGNED = 1 << 20;

    private RequestFile() {}

    static RequestDescription open(String path, String unlockKey, EngineSettings settings)
            throws FileNotFoundException, IOException, BadFormatException {
        if (path == null || path.isEmpty()) throw new FileNotFoundException("no request file named");
        Path file = Paths.get(path);
        if (!Files.isRegularFile(file)) throw new FileNotFoundException(path + " (no such request file)");
        Path dir = settings.tempFolder();
        Files.createDirectories(dir);
        Path signed = Files.createTempFile(dir, "request-", ".p7m");
        try {
            if (!CipherUtils.decrypt(unlockKey == null ? "" : unlockKey, file.toString(), signed.toString())) {
                throw new BadFormatException("the request file does not open with this account");
            }
            byte[] der;
            try (InputStream in = Files.newInputStream(signed)) {
                der = in.readNBytes(MAX_SIGNED + 1);
            }
            if (der.length > MAX_SIGNED) throw new BadFormatException("the request file is too large");
            return RequestDescription.parse(verifiedContent(der, settings));
        } finally {
            Files.deleteIfExists(signed);
        }
    }

    /** The signed content, once one signature by a trusted signer verifies. */
    static byte[] verifiedContent(byte[] der, EngineSettings settings) throws BadFormatException {
        try {
            CMSSignedData sd = new CMSSignedData(der);
            if (sd.getSignedContent() == null) throw new BadFormatException("the request carries no description");
            JcaX509CertificateConverter conv = new JcaX509CertificateConverter();
            List<X509Certificate> certs = new ArrayList<>();
            @SuppressWarnings("unchecked")
            Collection<X509CertificateHolder> holders = sd.getCertificates().getMatches(null);
            for (X509CertificateHolder h : holders) certs.add(conv.getCertificate(h));
            TrustAnchors anchors = TrustAnchors.load(settings.trustFolder());
            for (SignerInformation si : sd.getSignerInfos().getSigners()) {
                @SuppressWarnings("unchecked")
                Collection<X509CertificateHolder> match = sd.getCertificates().getMatches(si.getSID());
                for (X509CertificateHolder h : match) {
                    X509Certificate cert = conv.getCertificate(h);
                    if (si.verify(new JcaSimpleSignerInfoVerifierBuilder().build(cert))
                            && anchors.validates(cert, certs, new Date())) {
                        return (byte[]) sd.getSignedContent().getContent();
                    }
                }
            }
        } catch (BadFormatException e) {
            throw e;
        } catch (Exception e) {
            throw new BadFormatException("the request file's signed message is not readable: " + e.getMessage(), e);
        }
        throw new BadFormatException("the request file is not signed by a registration office we trust");
    }
}
