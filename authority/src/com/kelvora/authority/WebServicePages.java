package com.kelvora.authority;

import com.kelvora.crypto.web.identification.WebIdentificationService;
import com.kelvora.crypto.web.signature.WebSignatureService;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * Test pages that use the engine's two local servers from a browser, served under /pages/:
 * /pages/sign.html posts a chosen file to the web signature server, /pages/identify.html asks
 * the web identification server who the user is. Their origin (this server's) is the one the
 * engine allows by default when the authority serves on its default port. A query such as
 * ?port=18887 points a page at another port.
 */
final class WebServicePages implements HttpHandler {
    static final String PREFIX = "/pages/";

    @Override
    public void handle(HttpExchange ex) throws IOException {
        try {
            String path = ex.getRequestURI().getPath();
            String page = null;
            if (path.equals(PREFIX + "sign.html")) page = signPage();
            else if (path.equals(PREFIX + "identify.html")) page = identifyPage();
            else if (path.equals(PREFIX) || path.equals(PREFIX + "index.html")) page = INDEX;
            if (!"GET".equals(ex.getRequestMethod()) && !"HEAD".equals(ex.getRequestMethod())) {
                send(ex, 405, "text/plain; charset=utf-8", "GET only\n");
            } else if (page == null) {
                send(ex, 404, "text/plain; charset=utf-8", "no such page\n");
            } else {
                send(ex, 200, "text/html; charset=utf-8", page);
            }
        } finally {
            ex.close();
        }
    }

    private static void send(HttpExchange ex, int status, String type, String text) throws IOException {
        byte[] body = text.getBytes(StandardCharsets.UTF_8);
        ex.getResponseHeaders().set("Content-Type", type);
        ex.getResponseHeaders().set("Cache-Control", "no-store");
        // The pages' own script only; they talk to nothing but the loopback servers.
        ex.getResponseHeaders().set("Content-Security-Policy",
                "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                        + "connect-src http://127.0.0.1:*; form-action 'none'");
        boolean head = "HEAD".equals(ex.getRequestMethod());
        ex.sendResponseHeaders(status, head ? -1 : body.length);
        if (!head) {
            try (OutputStream out = ex.getResponseBody()) {
                out.write(body);
            }
        }
    }

    private static final String INDEX = """
            <!DOCTYPE html>
            <html lang="en"><head><meta charset="utf-8"><title>Local web services</title></head>
            <body><h1>Local web services</h1>
            <ul><li><a href="sign.html">Sign a document</a></li>
            <li><a href="identify.html">Identify with a certificate</a></li></ul>
            </body></html>
            """;

    // The script reads the port from ?port=, else the engine's default.
    private static final String PORT_SCRIPT = """
            function port(fallback) {
              const p = new URLSearchParams(location.search).get('port');
              return /^[0-9]{1,5}$/.test(p || '') ? p : String(fallback);
            }
            function show(text) { document.getElementById('result').textContent = text; }
            """;

    static String signPage() {
        return """
                <!DOCTYPE html>
                <html lang="en"><head><meta charset="utf-8"><title>Sign a document</title></head>
                <body><h1>Sign a document</h1>
                <form id="form">
                <p><label>Document <input type="file" id="file" required></label></p>
                <p><label>Send the signed document to <input id="sendTo" size="50"
                   placeholder="https://... or name@example.org (empty: keep it)"></label></p>
                <p><label>By <select id="via"><option value="">(from the address)</option>
                   <option value="http">http</option><option value="mail">mail</option>
                   <option value="http,mail">http and mail</option></select></label></p>
                <p><label>Cookie <input id="cookie" size="40"></label></p>
                <p><label>Send format <input id="format" size="20"></label></p>
                <p><button type="submit">Sign</button></p>
                </form>
                <p>Result: <output id="result"></output></p>
                <script>
                """ + PORT_SCRIPT + """
                document.getElementById('form').addEventListener('submit', async (event) => {
                  event.preventDefault();
                  const file = document.getElementById('file').files[0];
                  if (!file) { show('choose a document'); return; }
                  const query = new URLSearchParams({ name: file.name });
                  for (const key of ['sendTo', 'via', 'cookie', 'format']) {
                    const value = document.getElementById(key).value;
                    if (value) query.set(key, value);
                  }
                  try {
                    const answer = await fetch('http://127.0.0.1:' + port(%d) + '%s?' + query, {
                      method: 'POST',
                      headers: { 'Content-Type': 'application/octet-stream' },
                      body: file
                    });
                    const text = await answer.text();
                    show(answer.status === 202 ? 'the application will ask you to sign it'
                                              : 'refused (' + answer.status + '): ' + text);
                  } catch (e) {
                    show('the application does not answer: is web signing switched on?');
                  }
                });
                </script>
                </body></html>
                """.formatted(WebSignatureService.DEFAULT_PORT, WebSignatureService.PATH);
    }

    static String identifyPage() {
        return """
                <!DOCTYPE html>
                <html lang="en"><head><meta charset="utf-8"><title>Identify</title></head>
                <body><h1>Identify with a certificate</h1>
                <p><button id="ask">Identify me</button></p>
                <p>Result: <output id="result"></output></p>
                <script>
                """ + PORT_SCRIPT + """
                document.getElementById('ask').addEventListener('click', async () => {
                  show('waiting for you in the application...');
                  try {
                    const answer = await fetch('http://127.0.0.1:' + port(%d) + '%s', {
                      method: 'POST'
                    });
                    const text = await answer.text();
                    if (answer.status === 200) show(text ? 'certificate ' + text : 'you declined');
                    else if (answer.status === 504) show('nobody answered in time');
                    else show('refused (' + answer.status + '): ' + text);
                  } catch (e) {
                    show('the application does not answer: is web identification switched on?');
                  }
                });
                </script>
                </body></html>
                """.formatted(WebIdentificationService.DEFAULT_PORT, WebIdentificationService.PATH);
    }
}
