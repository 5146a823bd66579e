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
 * A report template: an XSLT stylesheet applied to the report's XML description. The base
 * URL names the template file itself, or the folder it was put in: there the template is
 * looked for under the report's names, signed first ("verification.slc", "signature_ca.slc",
 * "x509.slc": a .slc signed file whose content is the stylesheet), then plain (the same
 * names ending in ".xsl"). A signed template is used only when the file has signatures and
 * every one verifies against the engine's trust store. Pictures the output names by a plain
 * file name found beside the template are inlined, so the report stands alone.
 *
 * The stylesheet runs with secure processing and may reach no external document, entity or
 * stylesheet: it only lays out the description.
 */
public final class ReportTemplate {
    private static final Pattern PICTURE = Pattern.compile(
            "src=\"([A-Za-z0-9_][A-Za-z0-9_.\\-]*\\.(png|gif|jpe?g|svg))\"", Pattern.CASE_INSENSITIVE);

    private final Path folder;
    private final String stylesheet;

    private ReportTemplate(Path folder, String stylesheet) {
        this.folder = folder;
        this.stylesheet = stylesheet;
    }

    /** The template the base URL leads to for a report of these names, or null (built-in layout). */
    public static ReportTemplate find(URL base, String name, EngineSettings settings) {
        if (base == null || !"file".equalsIgnoreCase(base.getProtocol())) return null;
        try {
            Path given = Paths.get(base.getPath()).toAbsolutePath().normalize();
            Path file = given;
            if (Files.isDirectory(given)) {
                file = null;
                for (String candidate : new String[] {name + ".slc", name + ".xsl"}) {
                    if (Files.isRegularFile(given.resolve(candidate))) {
                        file = given.resolve(candidate);
                        break;
                    }
                }
            }
            if (file == null || !Files.isRegularFile(file)) return null;
            if (!file.getFileName().toString().toLowerCase(Locale.ROOT).endsWith(".slc")) {
                return new ReportTemplate(file.getParent(), Files.readString(file, StandardCharsets.UTF_8));
            }
            SignedData sd = new SignatureServerImpl("Kelvora", "reports", settings).readSignedData(file.toString());
            SignatureCertificateChain[] sigs = sd.getSignatures();
            boolean trusted = sigs.length > 0;
            for (SignatureCertificateChain s : sigs) trusted &= s.verify();
            if (!trusted) {
                System.err.println("report template not trusted, built-in layout used: " + file);
                return null;
            }
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            sd.writeContent(bytes);
            return new ReportTemplate(file.getParent(), bytes.toString(StandardCharsets.UTF_8));
        } catch (Exception e) {
            System.err.println("report template unreadable, built-in layout used: " + e.getMessage());
            return null;
        }
    }

    String apply(Document description) throws Exception {
        return apply(new DOMSource(description));
    }

    /** The stylesheet's output for the description, pictures inlined. */
    public String apply(javax.xml.transform.Source description) throws Exception {
        TransformerFactory f = TransformerFactory.newInstance();
        f.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        f.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
        f.setAttribute(XMLConstants.ACCESS_EXTERNAL_STYLESHEET, "");
        Transformer t = f.newTransformer(new StreamSource(new StringReader(stylesheet)));
        t.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
        StringWriter out = new StringWriter();
        t.transform(description, new StreamResult(out));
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
