package com.kelvora.crypto.web.server;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.UnknownHostException;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * One local request server: HTTP on 127.0.0.1 only, one path, POST from the pages of the
 * allowed origins. Before the handler sees a request the server has
 * <ul>
 * <li>refused (403, no CORS headers) every request without an allowed Origin header, so no
 * other site's page, nor a page without an origin, can read or cause anything;</li>
 * <li>answered CORS and Private Network Access preflights (OPTIONS) of allowed origins;</li>
 * <li>refused bodies larger than the setting (413) before reading them whole.</li>
 * </ul>
 * The handler answers through the {@link WebRequest}, now or later. Settings are read at
 * every start.
 */
public final class LocalRequestServer {
    /** The one address we listen on: never an interface other machines can reach. */
    public static final InetAddress LOOPBACK = loopback();

    private static final int HANDLER_THREADS = 4;

    public interface Handler {
        /** Takes a checked request; the handler answers it, now or later. */
        void accept(WebRequest request);
    }

    private final String path;
    private final Handler handler;
    private final long bodyCap;
    private HttpServer server;
    private ExecutorService executor;
    private volatile WebSettings settings;

    /** bodyCap: the largest body this service ever needs, whatever the setting allows. */
    public LocalRequestServer(String path, Handler handler, long bodyCap) {
        this.path = path;
        this.handler = handler;
        this.bodyCap = bodyCap;
    }

    private static InetAddress loopback() {
        try {
            return InetAddress.getByAddress("127.0.0.1", new byte[] {127, 0, 0, 1});
        } catch (UnknownHostException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Listens on 127.0.0.1:port; a port in use throws java.net.BindException. */
    public synchronized void start(int port, WebSettings webSettings) throws IOException {
        if (server != null) throw new IllegalStateException("already listening on port " + port());
        if (port < 1 || port > 65535) throw new IllegalArgumentException("no such port: " + port);
        HttpServer s = HttpServer.create(new InetSocketAddress(LOOPBACK, port), 16);
        AtomicInteger count = new AtomicInteger();
        ExecutorService e = Executors.newFixedThreadPool(HANDLER_THREADS, r -> {
            Thread t = new Thread(r, "web-request-" + port + "-" + count.incrementAndGet());
            t.setDaemon(true);
            return t;
        });
        settings = webSettings;
        s.setExecutor(e);
        s.createContext("/", this::handle);
        s.start();
        server = s;
        executor = e;
    }

    /** Closes the port at once; requests still being read are dropped. */
    public synchronized void stop() {
        if (server == null) return;
        server.stop(0);
        executor.shutdownNow();
        server = null;
        executor = null;
    }

    public synchronized boolean isRunning() {
        return server != null;
    }

    /** The port listened on, or -1. */
    public synchronized int port() {
        return server == null ? -1 : server.getAddress().getPort();
    }

    public WebSettings settings() {
        return settings;
    }

    private void handle(HttpExchange ex) {
        WebSettings s = settings;
        String origin = ex.getRequestHeaders().getFirst("Origin");
        try {
            if (s == null || !s.allows(origin)) {
                WebRequest.send(ex, null, 403, "origin not allowed\n");
                return;
            }
            String method = ex.getRequestMethod();
            if ("OPTIONS".equals(method)) {
                CorsHeaders.addPreflight(ex.getRequestHeaders(), ex.getResponseHeaders());
                WebRequest.send(ex, origin, 204, "");
                return;
            }
            if (!path.equals(ex.getRequestURI().getPath())) {
                WebRequest.send(ex, origin, 404, "no such service: use " + path + "\n");
                return;
            }
            if (!"POST".equals(method)) {
                ex.getResponseHeaders().set("Allow", CorsHeaders.ALLOWED_METHODS);
                WebRequest.send(ex, origin, 405, "use POST\n");
                return;
            }
            Map<String, String> parameters;
            try {
                parameters = QueryParameters.parse(ex.getRequestURI().getRawQuery());
            } catch (IllegalArgumentException e) {
                WebRequest.send(ex, origin, 400, e.getMessage() + "\n");
                return;
            }
            long max = Math.min(bodyCap, s.maxRequestBytes());
            byte[] body = readBounded(ex, max);
            if (body == null) {
                WebRequest.send(ex, origin, 413, "request larger than " + max + " bytes\n");
                return;
            }
            handler.accept(new WebRequest(ex, origin, parameters, body));
        } catch (IOException | RuntimeException e) {
            // The page went away while we read or answered; its exchange is closed.
            ex.close();
        }
    }

    /** The body, or null when it is larger than max (known from Content-Length, or by reading one byte more). */
    private static byte[] readBounded(HttpExchange ex, long max) throws IOException {
        int limit = (int) Math.min(max, Integer.MAX_VALUE - 16);
        String length = ex.getRequestHeaders().getFirst("Content-Length");
        if (length != null) {
            try {
                if (Long.parseLong(length.trim()) > limit) return null;
            } catch (NumberFormatException e) {
                return null;
            }
        }
        InputStream in = ex.getRequestBody();
        byte[] body = in.readNBytes(limit + 1);
        return body.length > limit ? null : body;
    }
}
