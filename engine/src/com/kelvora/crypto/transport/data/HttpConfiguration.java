package com.kelvora.crypto.transport.data;

/**
 * An HTTP or HTTPS address to send signed files to (POST) or fetch one from (GET), with the
 * cookie a web page asked to be sent back and the body format. After a send, getResponse()
 * holds the server's answer text.
 */
public class HttpConfiguration implements Configuration {
    private String url = "";
    private String cookie = "";
    private SendFormat format = SendFormat.RAW;
    private String formatName = "raw";
    private String response = "";

    public HttpConfiguration() {}

    public synchronized void setUrl(String url) {
        this.url = url == null ? "" : url.trim();
    }

    public synchronized String getUrl() {
        return url;
    }

    /**
     * The Cookie header's value (RFC 6265 4.2). A line break or other control character could
     * add headers of its own, so such a value is refused.
     */
    public synchronized void setCookie(String cookie) {
        String c = cookie == null ? "" : cookie;
        for (int i = 0; i < c.length(); i++) {
            char ch = c.charAt(i);
            if (ch < 0x20 || ch == 0x7f) throw new IllegalArgumentException("control character in the cookie");
        }
        this.cookie = c;
    }

    public synchronized String getCookie() {
        return cookie;
    }

    /** "raw" (or empty), "base64" or "multipart" (see SendFormat). */
    public synchronized void setSendFormat(String name) {
        format = SendFormat.named(name);
        formatName = name == null ? "" : name;
    }

    public synchronized String getSendFormat() {
        return formatName;
    }

    public synchronized SendFormat sendFormat() {
        return format;
    }

    /** The answer text of the last send through this configuration; empty before one. */
    public synchronized String getResponse() {
        return response;
    }

    /** Kept by the transport service after each send. */
    public synchronized void recordResponse(String text) {
        response = text == null ? "" : text;
    }
}
