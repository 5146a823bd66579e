package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.utils.Html;
import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.Base64;
import java.util.HexFormat;
import java.util.Locale;

/**
 * The interpretable HTML signature ("HTML - S/MIME"): one HTML page that shows the signed
 * content where a browser can show it — text as preformatted text, HTML in a sandboxed
 * frame, pictures inline — and describes it otherwise (name, size, SHA-256), lists the
 * signers, and carries the whole CMS SignedData (content attached, DER, Base64) inside it.
 *
 * Layout, each marker on a line of its own so the page is read back line by line:
 *   MARK_VISIBLE_START / the visible part / MARK_VISIBLE_END
 *   MARK_CMS_START / Base64 lines / MARK_CMS_END
 * The visible part is a function of the content and its name alone, so verifyReport can
 * make it again and compare: an edited page no longer matches, although its CMS still verifies.
 */
public final class HtmlSignature {
    public static final String MARK_VISIBLE_START = "<div id=\"kv-visible\">";
    public static final String MARK_VISIBLE_END = "</div><!-- kv-visible -->";
    public static final String MARK_CMS_START = "<pre id=\"kv-signature\" hidden>";
    public static final String MARK_CMS_END = "</pre><!-- kv-signature -->";
    /** Larger contents are described rather than shown. */
    static final long SHOW_LIMIT = 2 << 20;

    private HtmlSignature() {}

    public static void write(SignedData sd, OutputStream out) throws IOException {
        if (sd.getContentLength() < 0) throw new IOException("the document's content is not available");
        Writer w = new java.io.OutputStreamWriter(out, StandardCharsets.UTF_8);
        String name = sd.getContentFileName();
        w.write("<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>" + Html.escape(name)
                + "</title>\n<style>body{font-family:sans-serif;margin:1.5em}pre.kv-text{white-space:pre-wrap;"
                + "border:1px solid #bbb;padding:.5em}iframe{width:100%;height:30em;border:1px solid #bbb}"
                + "img{max-width:100%}</style>\n</head><body>\n<h1>" + Html.escape(name) + "</h1>\n");
        w.write(MARK_VISIBLE_START + "\n");
        w.write(visiblePart(sd));
        w.write("\n" + MARK_VISIBLE_END + "\n<h2>Signatures</h2>\n<ul>\n");
        for (SignatureCertificateChain s : sd.getSignatures()) {
            SignatureFacts f = SignatureFacts.of(s, false);
            w.write("<li>" + Html.escape(f.signer) + " (" + Html.escape(f.issuer) + "), "
                    + Html.escape(f.when().isEmpty() ? "time not stated" : f.when())
                    + (f.timestampTime.isEmpty() ? "" : ", time-stamped") + "</li>\n");
        }
        w.write("</ul>\n" + MARK_CMS_START + "\n");
        w.flush();
        // The CMS goes out as Base64 lines while it is written: no copy of it in memory.
        OutputStream lines = Base64.getMimeEncoder(76, new byte[] {'\n'}).wrap(new NonClosing(out));
        sd.writeSignedData(lines);
        lines.close();
        w.write("\n" + MARK_CMS_END + "\n</body></html>\n");
        w.flush();
    }

    /** The visible part made from the content; equal contents and names give equal parts. */
    public static String visiblePart(SignedData sd) throws IOException {
        String name = sd.getContentFileName() == null ? "" : sd.getContentFileName();
        long size = sd.getContentLength();
        String ext = name.contains(".") ? name.substring(name.lastIndexOf('.') + 1).toLowerCase(Locale.ROOT) : "";
        if (size <= SHOW_LIMIT) {
            byte[] bytes = readAll(sd);
            if (ext.equals("png") || ext.equals("gif") || ext.equals("jpg") || ext.equals("jpeg")) {
                return "<img class=\"kv-picture\" alt=\"" + Html.escape(name) + "\" src=\"data:"
                        + ReportTemplate.mediaType(ext) + ";base64," + Base64.getEncoder().encodeToString(bytes) + "\">";
            }
            String text = utf8Text(bytes);
            if (text != null && (ext.equals("htm") || ext.equals("html"))) {
                // Shown, never run: the frame is sandboxed and the page is an attribute value.
                return "<iframe class=\"kv-html\" sandbox=\"\" title=\"" + Html.escape(name) + "\" srcdoc=\""
                        + escapeKeepingLines(text) + "\"></iframe>";
            }
            if (text != null) return "<pre class=\"kv-text\">" + escapeKeepingLines(text) + "</pre>";
        }
        return "<p class=\"kv-described\">" + Html.escape(name) + ": " + size + " bytes, SHA-256 "
                + HexFormat.of().formatHex(sha256(sd)) + "</p>";
    }

    /** Escaped, with carriage returns as references: the page is read back by lines. */
    private static String escapeKeepingLines(String text) {
        return Html.escape(text).replace("\r", "&#13;");
    }

    /** Whether the visible part read from a page still matches its signed content. */
    public static boolean visibleMatches(SignedData sd) throws IOException {
        String stored = sd.getHtmlVisiblePart();
        if (stored == null || sd.getContentLength() < 0) return false;
        return normalise(stored).equals(normalise(visiblePart(sd)));
    }

    private static String normalise(String s) {
        return s.replace("\r\n", "\n").strip();
    }

    /** A page split into its visible part and its CMS bytes (Base64-decoded into the sink). */
    public static String read(InputStream page, OutputStream cms) throws IOException {
        BufferedReader r = new BufferedReader(new java.io.InputStreamReader(page, StandardCharsets.UTF_8), 1 << 16);
        StringBuilder visible = null;
        boolean inVisible = false;
        boolean inCms = false;
        boolean sawCms = false;
        ByteArrayOutputStream line64 = new ByteArrayOutputStream();
        String line;
        while ((line = r.readLine()) != null) {
            if (inVisible) {
                if (line.equals(MARK_VISIBLE_END)) inVisible = false;
                else visible.append(line).append('\n');
            } else if (inCms) {
                if (line.equals(MARK_CMS_END)) {
                    inCms = false;
                    continue;
                }
                line64.reset();
                line64.write(line.trim().getBytes(StandardCharsets.US_ASCII));
                try {
                    cms.write(Base64.getDecoder().decode(line64.toByteArray()));
                } catch (IllegalArgumentException e) {
                    throw new IOException("the embedded signature is not Base64");
                }
            } else if (line.equals(MARK_VISIBLE_START) && visible == null) {
                visible = new StringBuilder();
                inVisible = true;
            } else if (line.equals(MARK_CMS_START) && !sawCms) {
                inCms = true;
                sawCms = true;
            }
        }
        if (!sawCms || inCms) throw new IOException("no embedded signature in the page");
        return visible == null ? null : visible.toString();
    }

    private static byte[] readAll(SignedData sd) throws IOException {
        try (InputStream in = sd.openContent()) {
            return in.readAllBytes();
        }
    }

    private static byte[] sha256(SignedData sd) throws IOException {
        try {
            MessageDigest md = MessageDigest.getInstance("SHA-256");
            byte[] buffer = new byte[1 << 16];
            try (InputStream in = sd.openContent()) {
                int n;
                while ((n = in.read(buffer)) > 0) md.update(buffer, 0, n);
            }
            return md.digest();
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IOException(e);
        }
    }

    /** The bytes as text when they are valid UTF-8 without NULs; else null. */
    private static String utf8Text(byte[] bytes) {
        try {
            String s = StandardCharsets.UTF_8.newDecoder().decode(java.nio.ByteBuffer.wrap(bytes)).toString();
            return s.indexOf('\0') >= 0 ? null : s;
        } catch (java.nio.charset.CharacterCodingException e) {
            return null;
        }
    }

    private static final class NonClosing extends java.io.FilterOutputStream {
        NonClosing(OutputStream out) {
            super(out);
        }

        @Override
        public void write(byte[] b, int off, int len) throws IOException {
            out.write(b, off, len);
        }

        @Override
        public void close() throws IOException {
            out.flush();
        }
    }
}
