package com.kelvora.crypto.signature.server;

import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.cms.ChannelContent;
import com.kelvora.crypto.signature.cms.CmsStreamReader;
import com.kelvora.crypto.signature.cms.ContentSource;
import com.kelvora.crypto.signature.cms.DigestingStream;
import com.kelvora.crypto.signature.cms.FileContent;
import com.kelvora.crypto.signature.cms.ParsedSignedData;
import com.kelvora.crypto.signature.cms.SpooledContent;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.report.HtmlSignature;
import com.kelvora.crypto.signature.report.SignatureReports;
import com.kelvora.crypto.signature.validation.DocumentValidation;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.BufferedInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.cms.CMSException;
import com.kelvora.crypto.signature.cms.DigestAlgorithms;

/**
 * The signature service. Formats:
 *  - ".slc" and any other signed file read by path: CMS SignedData (DER or BER) with the
 *    content encapsulated; the content is copied aside while it is hashed, because the
 *    document is commonly written back over the file it came from;
 *  - ".p7s": detached CMS SignedData. Read by path alone, its content is the file named by
 *    the signature's content hints (else the signature's name without ".p7s") in the same
 *    folder, when there is one; without it the signatures do not verify;
 *  - "HTML - S/MIME" (read by that name or by a ".htm"/".html" path): an interpretable HTML
 *    signature, a page that shows the content and carries the attached CMS (HtmlSignature);
 *  - the content's file name travels in the content-hints signed attribute (RFC 2634 2.9).
 */
public class SignatureServerImpl implements SignatureService {
    public static final String FORMAT_HTML = "HTML - S/MIME";

    private final String organisation;
    private final String application;
    private final EngineSettings settings;

    public SignatureServerImpl(String organisation, String application, EngineSettings settings) {
        this.organisation = organisation;
        this.application = application;
        this.settings = settings;
    }

    public String getOrganisation() {
        return organisation;
    }

    public String getApplication() {
        return application;
    }

    @Override
    public SignedData readSignedData(String path) throws IOException, CMSException {
        String lower = path == null ? "" : path.toLowerCase(java.util.Locale.ROOT);
        if (lower.endsWith(".html") || lower.endsWith(".htm")) return readSignedData(path, FORMAT_HTML);
        return readSignedData(path, null);
    }

    @Override
    public SignedData readSignedData(String path, String envelopeFormatName) throws IOException, CMSException {
        if (FORMAT_HTML.equals(envelopeFormatName)) return readHtml(Paths.get(path));
        Path file = Paths.get(path);
        try (InputStream in = open(file)) {
            String fallback = withoutSignatureExtension(file.getFileName().toString());
            Reading r = read(in, fallback);
            if (r.parsed.hasContent) {
                return new SignedData(settings, r.content, fallback, SignedData.FORMAT_ATTACHED, r.parsed, r.digests);
            }
            // Detached: the content, when present, lies beside the signature under its signed name.
            SignedData probe = new SignedData(settings, null, fallback, SignedData.FORMAT_DETACHED, r.parsed, r.digests);
            Path parent = file.toAbsolutePath().getParent();
            Path beside = parent == null ? null : parent.resolve(probe.getContentFileName());
            ContentSource content = null;
            if (beside != null && !beside.equals(file.toAbsolutePath()) && Files.isRegularFile(beside)) {
                content = new FileContent(beside);
            }
            return new SignedData(settings, content, fallback, SignedData.FORMAT_DETACHED, r.parsed, new HashMap<>());
        }
    }

    @Override
    public SignedData readSignedData(InputStream content, String contentFileName, InputStream signature)
            throws IOException, CMSException {
        if (content == null || signature == null) throw new IOException("missing stream");
        Reading r = read(new BufferedInputStream(signature, 1 << 16), contentFileName);
        if (r.content != null) r.content.release();
        // The content is hashed once for every algorithm the signers use and for new signatures.
        List<ASN1ObjectIdentifier> algs = new ArrayList<>();
        algs.add(DigestAlgorithms.SHA256.getAlgorithm());
        for (AlgorithmIdentifier a : r.parsed.digestAlgorithms) algs.add(a.getAlgorithm());
        // A file stream is read again by position later; anything else is copied aside.
        ChannelContent inPlace = ChannelContent.of(content);
        SpooledContent.Writer copy = inPlace == null ? new SpooledContent.Writer(settings.tempFolder()) : null;
        DigestingStream d = new DigestingStream(algs, copy);
        byte[] buffer = new byte[1 << 20];
        InputStream in = inPlace == null ? content : inPlace.open();
        try {
            int n;
            while ((n = in.read(buffer)) > 0) d.write(buffer, 0, n);
        } catch (IOException e) {
            if (copy != null) copy.discard();
            throw e;
        } finally {
            // The caller's stream stays open; only our positional reader is closed.
            if (inPlace != null) in.close();
        }
        return new SignedData(settings, inPlace != null ? inPlace : copy.content(), contentFileName,
                SignedData.FORMAT_DETACHED, r.parsed, d.results());
    }

    @Override
    public SignedData initSignedData(String path) throws IOException {
        Path file = Paths.get(path);
        return new SignedData(settings, new FileContent(file), file.getFileName().toString());
    }

    @Override
    public SignedData initSignedData(InputStream content, String contentFileName) throws IOException {
        if (content == null) throw new IOException("missing stream");
        SpooledContent.Writer copy = new SpooledContent.Writer(settings.tempFolder());
        try {
            content.transferTo(copy);
        } catch (IOException e) {
            copy.discard();
            throw e;
        }
        return new SignedData(settings, copy.content(), contentFileName);
    }

    @Override
    public void saveSignatures(SignedData data, OutputStream out) throws IOException {
        data.writeSignatures(out);
    }

    @Override
    public void saveSignedData(SignedData data, OutputStream out) throws IOException {
        data.writeSignedData(out);
    }

    @Override
    public void saveSignedContent(SignedData data, OutputStream out) throws IOException {
        data.writeContent(out);
    }

    /** The signatures of a document, as a report; the stream is left open. */
    public void exportToHTML(SignedData data, OutputStream out) throws IOException {
        SignatureReports.signatures(data, out, null, settings);
    }

    /** The same, laid out by the template "signatures.xsl" (or a signed "signatures.xsl.slc") of the folder. */
    public void exportToHTML(SignedData data, OutputStream out, URL base) throws IOException {
        SignatureReports.signatures(data, out, base, settings);
    }

    /** The verification report; the stream is left open. */
    public void verifyToHTML(SignedData data, OutputStream out) throws IOException {
        SignatureReports.verification(data, out, null, settings);
    }

    /** The same, laid out by the template "verification.xsl" (or "verification.xsl.slc") of the folder. */
    public void verifyToHTML(SignedData data, OutputStream out, URL base) throws IOException {
        SignatureReports.verification(data, out, base, settings);
    }

    /** Validates every signature of the document (indications, reasons, status asked by OCSP). */
    public DocumentValidation validate(SignedData data) throws IOException {
        if (data == null) throw new IOException("missing document");
        return DocumentValidation.of(data);
    }

    /**
     * Reads the signed file as readSignedData(path) does and validates every signature; a
     * file that is not signed data is a validation too (FORMAT_FAILURE), not an exception.
     * The validation knows the file's SHA-256. FileNotFoundException, IOException as reading.
     */
    public DocumentValidation validate(String path) throws IOException {
        DocumentValidation v;
        try {
            v = DocumentValidation.of(readSignedData(path));
        } catch (CMSException e) {
            v = DocumentValidation.notSignedData();
        }
        Path file = Paths.get(path);
        return v.from(file.getFileName().toString(), sha256(file));
    }

    /** The validation report of the document (ETSI TS 119 102-2 structure, XML); the stream is left open. */
    public void verifyToXML(SignedData data, OutputStream out) throws IOException {
        if (out == null) throw new IOException("missing stream");
        validate(data).writeXML(out);
    }

    private static byte[] sha256(Path file) throws IOException {
        try (InputStream in = open(file)) {
            java.security.MessageDigest md = java.security.MessageDigest.getInstance("SHA-256");
            byte[] buffer = new byte[1 << 16];
            int n;
            while ((n = in.read(buffer)) > 0) md.update(buffer, 0, n);
            return md.digest();
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IOException(e);
        }
    }

    /** The interpretable HTML signature ("HTML - S/MIME") of the document; the stream is left open. */
    public void exportToHTMLDoc(SignedData data, OutputStream out) throws IOException {
        if (data == null || out == null) throw new IOException("missing document or stream");
        HtmlSignature.write(data, out);
    }

    /**
     * True exactly when the document was read from an interpretable HTML signature and the
     * visible part of that page still shows its signed content.
     */
    public boolean verifyReport(SignedData data) throws IOException {
        if (data == null) throw new IOException("missing document");
        return FORMAT_HTML.equals(data.getEnvelopeFormatName()) && HtmlSignature.visibleMatches(data);
    }

    /** The CMS inside the page is copied aside (owner-only) and read as an attached signature. */
    private SignedData readHtml(Path file) throws IOException, CMSException {
        String fallback = file.getFileName().toString().replaceFirst("(?i)\\.html?$", "");
        SpooledContent.Writer cms = new SpooledContent.Writer(settings.tempFolder());
        String visible;
        try (InputStream in = open(file)) {
            visible = HtmlSignature.read(in, cms);
        } catch (IOException e) {
            cms.discard();
            if (e instanceof FileNotFoundException) throw e;
            throw new CMSException("not an interpretable HTML signature: " + e.getMessage());
        }
        SpooledContent embedded = cms.content();
        try (InputStream in = new BufferedInputStream(embedded.open(), 1 << 16)) {
            Reading r = read(in, fallback);
            if (!r.parsed.hasContent) {
                if (r.content != null) r.content.release();
                throw new CMSException("the page's signature does not carry its content");
            }
            SignedData sd = new SignedData(settings, r.content, fallback, SignedData.FORMAT_ATTACHED, r.parsed, r.digests);
            sd.setHtmlEnvelope(FORMAT_HTML, visible);
            return sd;
        } finally {
            embedded.release();
        }
    }

    private static final class Reading {
        ParsedSignedData parsed;
        SpooledContent content;
        Map<ASN1ObjectIdentifier, byte[]> digests = new HashMap<>();
    }

    /** One pass over a signature file: the content is hashed and copied aside as it streams by. */
    private Reading read(InputStream in, String name) throws IOException, CMSException {
        Reading r = new Reading();
        SpooledContent.Writer[] copy = new SpooledContent.Writer[1];
        DigestingStream[] digest = new DigestingStream[1];
        try {
            r.parsed = CmsStreamReader.read(in, algorithms -> {
                List<ASN1ObjectIdentifier> algs = new ArrayList<>();
                algs.add(DigestAlgorithms.SHA256.getAlgorithm());
                for (AlgorithmIdentifier a : algorithms) algs.add(a.getAlgorithm());
                copy[0] = new SpooledContent.Writer(settings.tempFolder());
                digest[0] = new DigestingStream(algs, copy[0]);
                return digest[0];
            });
        } catch (IOException | CMSException | RuntimeException e) {
            if (copy[0] != null) copy[0].discard();
            throw e;
        }
        if (copy[0] != null) {
            r.content = copy[0].content();
            r.digests = digest[0].results();
        }
        return r;
    }

    private static InputStream open(Path file) throws IOException {
        try {
            if (Files.isDirectory(file)) throw new FileNotFoundException(file + " (is a folder)");
            return new BufferedInputStream(Files.newInputStream(file), 1 << 16);
        } catch (NoSuchFileException | java.nio.file.AccessDeniedException e) {
            // As java.io.FileInputStream reports it: the file could not be opened.
            throw new FileNotFoundException(file + " (cannot be opened)");
        }
    }

    /** "report.pdf.slc" names its content "report.pdf"; "x.slc" names it "x". */
    static String withoutSignatureExtension(String name) {
        String lower = name.toLowerCase(java.util.Locale.ROOT);
        for (String ext : new String[] {".slc", ".p7s", ".p7m"}) {
            if (lower.endsWith(ext) && name.length() > ext.length()) return name.substring(0, name.length() - ext.length());
        }
        return name;
    }
}
