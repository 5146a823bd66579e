package com.kelvora.crypto.utils;

import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;

/**
 * The built-in pages' frame: one column that fits any width down to a narrow window (each
 * fact a label and its value, long values broken anywhere), the verdict first as a coloured
 * banner with words, and an A4 print form. Callers pass values; every value is escaped here.
 */
public final class ReportPage {
    /** valid: green, invalid: red, doubtful: amber (indeterminate), neutral: grey. */
    public enum Tone { VALID, INVALID, DOUBTFUL, NEUTRAL }

    private static final String STYLE = "*{box-sizing:border-box}"
            + "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#222;margin:12px;"
            + "overflow-wrap:anywhere;word-break:break-word}"
            + "h1{font-size:1.35em;margin:0 0 .6em}h2{font-size:1.1em;margin:0 0 .4em}"
            + ".verdict{padding:.6em .8em;border:2px solid;border-radius:4px;margin:0 0 1em;font-weight:bold}"
            + ".verdict p{margin:.2em 0 0;font-weight:normal}"
            + "section{border:1px solid #bbb;border-left:6px solid;border-radius:3px;padding:.6em .8em;"
            + "margin:0 0 1em;break-inside:avoid;page-break-inside:avoid}"
            + ".valid{border-color:#1b7a2e;background:#eaf6ec;color:#0f4d1c}"
            + ".invalid{border-color:#b3261e;background:#fbeaea;color:#7a130e}"
            + ".doubtful{border-color:#a86200;background:#fff4e0;color:#633900}"
            + ".neutral{border-color:#777;background:#f2f2f2;color:#333}"
            + "section.valid,section.invalid,section.doubtful,section.neutral{background:#fff;color:#222}"
            + "section .state{font-weight:bold;margin:0 0 .4em}"
            + "section.valid .state{color:#1b7a2e}section.invalid .state{color:#b3261e}"
            + "section.doubtful .state{color:#a86200}"
            + "dl{margin:0;display:grid;grid-template-columns:minmax(7em,max-content) minmax(0,1fr);gap:.2em .9em}"
            + "dt{color:#555}dd{margin:0}code{font-size:.95em}"
            + "@media (max-width:420px){dl{grid-template-columns:minmax(0,1fr)}dd{margin-bottom:.3em}}"
            + "@media print{body{margin:0;font-size:9.5pt}@page{size:A4;margin:15mm}"
            + ".verdict,section{-webkit-print-color-adjust:exact;print-color-adjust:exact}}";

    private final StringBuilder b = new StringBuilder();
    private final boolean spanish;
    private boolean inList;

    /** A page in Spanish ("es") or English (anything else), with its title as the first heading. */
    public ReportPage(String language, String title) {
        spanish = "es".equals(language);
        b.append("<!DOCTYPE html>\n<html lang=\"").append(spanish ? "es" : "en")
                .append("\"><head><meta charset=\"UTF-8\">")
                .append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>")
                .append(Html.escape(title)).append("</title>\n<style>").append(STYLE).append("</style>\n</head><body>\n")
                .append("<h1>").append(Html.escape(title)).append("</h1>\n");
    }

    public boolean spanish() {
        return spanish;
    }

    /** The verdict banner: its words in bold, a further line when given. */
    public ReportPage verdict(Tone tone, String words, String detail) {
        b.append("<div class=\"verdict ").append(css(tone)).append("\" role=\"status\">").append(Html.escape(words));
        if (detail != null && !detail.isEmpty()) b.append("<p>").append(Html.escape(detail)).append("</p>");
        b.append("</div>\n");
        return this;
    }

    /** Opens a block: a heading, and a state line in the tone's colour when state is not empty. */
    public ReportPage section(Tone tone, String heading, String state) {
        closeSection();
        b.append("<section class=\"").append(css(tone)).append("\"><h2>").append(Html.escape(heading)).append("</h2>\n");
        if (state != null && !state.isEmpty()) b.append("<p class=\"state\">").append(Html.escape(state)).append("</p>\n");
        b.append("<dl>\n");
        inList = true;
        return this;
    }

    /** One fact of the open block. */
    public ReportPage fact(String label, String value) {
        b.append("<dt>").append(Html.escape(label)).append("</dt><dd>").append(Html.escape(value)).append("</dd>\n");
        return this;
    }

    /** One fact whose value is code-like (numbers, fingerprints). */
    public ReportPage code(String label, String value) {
        b.append("<dt>").append(Html.escape(label)).append("</dt><dd><code>").append(Html.escape(value))
                .append("</code></dd>\n");
        return this;
    }

    /** A paragraph outside any block. */
    public ReportPage paragraph(String text) {
        closeSection();
        b.append("<p>").append(Html.escape(text)).append("</p>\n");
        return this;
    }

    public String finish() {
        closeSection();
        b.append("</body></html>\n");
        return b.toString();
    }

    /** An ISO-8601 instant as people read it: "13/12/2026 10:19:09 UTC" or "2026-12-13 10:19:09 UTC". */
    public String time(String iso) {
        if (iso == null || iso.isEmpty()) return "";
        try {
            Instant at = Instant.parse(iso);
            return DateTimeFormatter.ofPattern(spanish ? "dd/MM/yyyy HH:mm:ss" : "yyyy-MM-dd HH:mm:ss")
                    .withZone(ZoneOffset.UTC).format(at) + " UTC";
        } catch (RuntimeException e) {
            return iso;
        }
    }

    private void closeSection() {
        if (inList) b.append("</dl></section>\n");
        inList = false;
    }

    private static String css(Tone tone) {
        switch (tone) {
            case VALID: return "valid";
            case INVALID: return "invalid";
            case DOUBTFUL: return "doubtful";
            default: return "neutral";
        }
    }
}
