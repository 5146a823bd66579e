package com.kelvora.crypto.transport.data;

/**
 * A mail account to send signed files from: the SMTP server ("host" or "host:port", port 25
 * by default, 465 meaning TLS from the start), the login and whether the signed file travels
 * as an attachment of a short text (true, the default) or as the message itself. The
 * password is kept as characters, never shown by toString.
 */
public class MailSignatureConfiguration implements Configuration {
    private String sendhost = "";
    private String user = "";
    private char[] password;
    private boolean sendInAttach = true;

    public MailSignatureConfiguration() {}

    public synchronized void setSendhost(String host) {
        sendhost = host == null ? "" : host.trim();
    }

    public synchronized String getSendhost() {
        return sendhost;
    }

    public synchronized void setUser(String user) {
        this.user = user == null ? "" : user.trim();
    }

    public synchronized String getUser() {
        return user;
    }

    public synchronized void setPasword(String password) {
        if (this.password != null) java.util.Arrays.fill(this.password, '\0');
        this.password = password == null || password.isEmpty() ? null : password.toCharArray();
    }

    /** A copy of the password, or null when none is set. */
    public synchronized char[] password() {
        return password == null ? null : password.clone();
    }

    public synchronized void setSendInAttach(boolean attach) {
        sendInAttach = attach;
    }

    public synchronized boolean isSendInAttach() {
        return sendInAttach;
    }

    @Override
    public synchronized String toString() {
        return "mail " + user + "@" + sendhost + (password != null ? " (password set)" : "");
    }
}
