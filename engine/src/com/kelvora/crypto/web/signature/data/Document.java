package com.kelvora.crypto.web.signature.data;

/**
 * A document a web page sent to be signed: its bytes and file name, where the signed result
 * goes (a web address or a mail address, by the channels the page chose), the cookie and the
 * send format the publication carries, and the origin of the page that sent it.
 */
public final class Document {
    private final String documentName;
    private final byte[] element;
    private final String sendTo;
    private final boolean sendToHttp;
    private final boolean sendToMail;
    private final String cookie;
    private final String sendFormat;
    private final String origin;

    public Document(String documentName, byte[] element, String sendTo, boolean sendToHttp, boolean sendToMail,
            String cookie, String sendFormat, String origin) {
        this.documentName = documentName;
        this.element = element;
        this.sendTo = sendTo;
        this.sendToHttp = sendToHttp;
        this.sendToMail = sendToMail;
        this.cookie = cookie;
        this.sendFormat = sendFormat;
        this.origin = origin;
    }

    /** A plain file name: no folder part, nothing a file system would read as a path. */
    public String getDocumentName() {
        return documentName;
    }

    /** The document's bytes (a copy). */
    public byte[] getElement() {
        return element.clone();
    }

    /** Where the signed result goes; empty: it is not published. */
    public String getSendTo() {
        return sendTo;
    }

    public boolean isSendToHttp() {
        return sendToHttp;
    }

    public boolean isSendToMail() {
        return sendToMail;
    }

    /** The cookie the publication carries; empty when the page gave none. */
    public String getCookie() {
        return cookie;
    }

    /** How the signed result is sent (the transport's send format); empty when the page gave none. */
    public String getSendFormat() {
        return sendFormat;
    }

    /** The origin of the page that asked (scheme://host[:port]). */
    public String getOrigin() {
        return origin;
    }
}
