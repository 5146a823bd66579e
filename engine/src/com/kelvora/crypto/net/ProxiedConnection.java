package com.kelvora.crypto.net;

import com.kelvora.crypto.utils.ProxySettings;
import java.io.IOException;
import java.net.HttpURLConnection;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.Proxy;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.Base64;

/** Opens HTTP(S) connections through the engine's proxy; loopback addresses go direct. */
public final class ProxiedConnection {
    private ProxiedConnection() {}

    public static HttpURLConnection open(URL url) throws IOException {
        Proxy proxy = proxyFor(url);
        HttpURLConnection c = (HttpURLConnection) url.openConnection(proxy);
        String user = ProxySettings.user();
        char[] password = ProxySettings.password();
        if (proxy != Proxy.NO_PROXY && user != null && password != null && url.getProtocol().equals("http")) {
            // RFC 7617: Basic credentials for the proxy, as the caller set them.
            c.setRequestProperty("Proxy-Authorization", "Basic " + Base64.getEncoder().encodeToString(
                    (user + ":" + new String(password)).getBytes(StandardCharsets.UTF_8)));
        }
        return c;
    }

    private static Proxy proxyFor(URL url) {
        String host = ProxySettings.host();
        if (host == null) return Proxy.NO_PROXY;
        try {
            for (InetAddress a : InetAddress.getAllByName(url.getHost())) {
                if (a.isLoopbackAddress()) return Proxy.NO_PROXY;
            }
        } catch (IOException e) {
            // unresolvable here: let the proxy resolve it
        }
        return new Proxy(Proxy.Type.HTTP, InetSocketAddress.createUnresolved(host, ProxySettings.port()));
    }
}
