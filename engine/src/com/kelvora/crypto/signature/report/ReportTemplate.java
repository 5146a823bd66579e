package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.server.SignatureServerImpl;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.ByteArrayOutputStream;
import java.io.StringReader;
import java.io.StringWriter;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Base64;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.xml.XMLConstants;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import javax.xml.transform.stream.StreamSource;
import org.w3c.dom.Document;

/**
 * A report template: an XSLT stylesheet in the report's base folder, "KIND.xsl" (KIND is
 * "signatures" or "verification"), applied to the report's XML description. The template
 * may instead come signed, as "KIND.xsl.slc": its content is used only when the file has
 * signatures and every one verifies against the engine's trust store. Pictures the output
 * names by a plain file name found in the folder are inlined, so the report stands alone.
 *
 * The stylesheet runs with secure processing and may reach no external document, entity or
 * stylesheet: it only lays out the description.
 */
final class ReportTemplate {
    private static final Pattern PICTURE = Pattern.compile(
            "src=\"([A-Za-z0-9_][A-Za-z0-9_.\\-]*\\.(png|gif|jpe?g|svg))\"", Pattern.CASE_INSENSITIVE);

    private final Path folder;
    private final String stylesheet;

    private ReportTemplate(Path folder, String stylesheet) {
        this.folder = folder;
        this.stylesheet = stylesheet;
    }

    /** The template for the kind in the base folder, or null (built-in layout). */
    static ReportTemplate find(URL base, String kind, EngineSettings settings) {
        if (base == null || !"file".equalsIgnoreCase(base.getProtocol())) return null;
        Path folder = Paths.get(base.getPath()).toAbsolutePath().normalize();
        try {
            Path plain = folder.resolve(kind + ".xsl");
            if (Files.isRegularFile(plain)) return new ReportTemplate(folder, Files.readString(plain, StandardCharsets.UTF_8));
            Path signed = folder.resolve(kind + ".xsl.slc");
            if (Files.isRegularFile(signed)) {
                SignedData sd = new SignatureServerImpl("Kelvora", "reports", settings).readSignedData(signed.toString());
                SignatureCertificateChain[] sigs = sd.getSignatures();
                if (sigs.length == 0) return null;
                for (SignatureCertificateChain s : sigs) {
                    if (!s.verify()) {
                        System.err.println("report template not trusted, built-in layout used: " + signed);
                        return null;
                    }
                }
                ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                sd.writeContent(bytes);
                return new ReportTemplate(folder, bytes.toString(StandardCharsets.UTF_8));
            }
        } catch (Exception e) {
            System.err.println("report template unreadable, built-in layout used: " + e.getMessage());
        }
        return null;
    }

    String apply(Document description) throws Exception {
        TransformerFactory f = TransformerFactory.newInstance();
        f.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        f.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
        f.setAttribute(XMLConstants.ACCESS_EXTERNAL_STYLESHEET, "");
        Transformer t = f.newTransformer(new StreamSource(new StringReader(stylesheet)));
        t.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
        StringWriter out = new StringWriter();
        t.transform(new DOMSource(description), new StreamResult(out));
        return inlinePictures(out.toString());
    }

    private String inlinePictures(String html) {
        Matcher m = PICTURE.matcher(html);
        StringBuilder b = new StringBuilder();
        while (m.find()) {
            Path picture = folder.resolve(m.group(1));
            String replacement = m.group(0);
            try {
                if (Files.isRegularFile(picture) && Files.size(picture) <= (4 << 20)) {
                    replacement = "src=\"data:" + mediaType(m.group(2)) + ";base64,"
                            + Base64.getEncoder().encodeToString(Files.readAllBytes(picture)) + "\"";
                }
            } catch (Exception e) {
                // left as a reference
            }
            m.appendReplacement(b, Matcher.quoteReplacement(replacement));
        }
        m.appendTail(b);
        return b.toString();
    }

    static String mediaType(String extension) {
        switch (extension.toLowerCase(Locale.ROOT)) {
            case "png": return "image/png";
            case "gif": return "image/gif";
            case "svg": return "image/svg+xml";
            default: return "image/jpeg";
        }
    }
}
