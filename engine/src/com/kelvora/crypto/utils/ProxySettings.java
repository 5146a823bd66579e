package com.kelvora.crypto.utils;

/**
 * The engine's own proxy for its outgoing connections, process-wide as the callers set it.
 * The password stays in memory only.
 */
public final class ProxySettings {
    private static String host;
    private static int port;
    private static String user;
    private static char[] password;

    private ProxySettings() {}

    public static synchronized void setHost(String h, int p) {
        host = h == null || h.isEmpty() ? null : h;
        port = p;
    }

    public static synchronized void setAuthentication(String u, String pw) {
        user = u;
        password = pw == null ? null : pw.toCharArray();
    }

    public static synchronized String host() {
        return host;
    }

    public static synchronized int port() {
        return port;
    }

    public static synchronized String user() {
        return user;
    }

    public static synchronized char[] password() {
        return password == null ? null : password.clone();
    }
}
