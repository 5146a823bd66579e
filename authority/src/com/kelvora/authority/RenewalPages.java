package com.kelvora.authority;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;

/**
 * What the application's renewal contract wizard shows from the authority's web server:
 *   GET /security/recursos/xsl/renovacion-es.xsl and renovacion-en.xsl  the stylesheets that
 *       render a renewal request document (&lt;renovacion&gt;) as a readable contract
 *   GET /AC/tasas/   the fee page ("Ver Precios")
 * Both are static; anything else under these paths is 404, a method other than GET/HEAD 405.
 */
final class RenewalPages implements HttpHandler {
    static final String STYLESHEETS = "/security/recursos/xsl/";
    static final String FEES = "/AC/tasas/";

    private static final Map<String, String[]> LABELS = Map.of(
            "es", new String[] {"es", "Solicitud de renovación del certificado", "Firmante",
                "ID certificado", "Nombre", "Apellidos", "NIF", "Razón social", "NIF del representante",
                "Autoridad de registro", "Sí", "No", "Forma de pago", "Titular", "Entidad", "Oficina",
                "DC", "Cuenta", "Código de prepago", "Renovación automática"},
            "en", new String[] {"en", "Certificate renewal request", "Signatory",
                "Certificate ID", "Given name", "Surname", "Tax ID", "Company name",
                "Representative's tax ID", "Registration office", "Yes", "No", "Way of payment",
                "Account holder", "Bank", "Branch", "Check digits", "Account number", "Prepaid code",
                "Automatic renewal"});

    @Override
    public void handle(HttpExchange ex) throws IOException {
        try {
            String path = ex.getRequestURI().getPath();
            String body = null;
            String type = null;
            if (path.startsWith(STYLESHEETS + "renovacion-") && path.endsWith(".xsl")) {
                String alias = path.substring((STYLESHEETS + "renovacion-").length(), path.length() - 4);
                String[] labels = LABELS.get(alias);
                if (labels != null) {
                    body = stylesheet(labels);
                    type = "text/xsl; charset=utf-8";
                }
            } else if (path.equals(FEES) || path.equals(FEES + "index.html")) {
                body = FEE_PAGE;
                type = "text/html; charset=utf-8";
            }
            if (!"GET".equals(ex.getRequestMethod()) && !"HEAD".equals(ex.getRequestMethod())) {
                send(ex, 405, "text/plain; charset=utf-8", "GET only\n");
            } else if (body == null) {
                send(ex, 404, "text/plain; charset=utf-8", "no such page\n");
            } else {
                send(ex, 200, type, body);
            }
        } finally {
            ex.close();
        }
    }

    private static void send(HttpExchange ex, int status, String type, String text) throws IOException {
        byte[] body = text.getBytes(StandardCharsets.UTF_8);
        ex.getResponseHeaders().set("Content-Type", type);
        ex.getResponseHeaders().set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        boolean head = "HEAD".equals(ex.getRequestMethod());
        ex.sendResponseHeaders(status, head ? -1 : body.length);
        if (!head) {
            try (OutputStream out = ex.getResponseBody()) {
                out.write(body);
            }
        }
    }

    private static String row(String label, String select) {
        return "<tr><th>" + label + "</th><td><xsl:value-of select=\"" + select + "\"/></td></tr>\n";
    }

    private static String yesNo(String test, String[] l) {
        return "<xsl:choose><xsl:when test=\"" + test + "\">" + l[10] + "</xsl:when><xsl:otherwise>"
                + l[11] + "</xsl:otherwise></xsl:choose>";
    }

    /** The stylesheet in one language; labels as in LABELS. */
    static String stylesheet(String[] l) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                + "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
                + "<xsl:template match=\"/renovacion\">\n"
                + "<html lang=\"" + l[0] + "\"><head><meta charset=\"utf-8\"/><title>" + l[1] + "</title>\n"
                + "<style>body{font-family:sans-serif;margin:1em;color:#1a1a1a}h1{font-size:1.3em;color:#14406e}"
                + "h2{font-size:1.05em;color:#14406e;margin-top:1.2em}th{text-align:left;padding-right:1em;"
                + "font-weight:normal;color:#555}td{font-weight:bold}p.texto{text-align:justify}</style></head>\n"
                + "<body><h1>" + l[1] + "</h1>\n"
                + "<p class=\"texto\"><xsl:value-of select=\"texto\"/></p>\n"
                + "<h2>" + l[2] + "</h2><table>\n"
                + row(l[3], "firmante/idcertificado")
                + "<xsl:for-each select=\"firmante/pfisica\">\n"
                + row(l[4], "nombre") + row(l[5], "apellidos") + row(l[6], "nif")
                + "</xsl:for-each>\n"
                + "<xsl:for-each select=\"firmante/pjuridica\">\n"
                + row(l[7], "razonsocial") + row(l[4], "nombre") + row(l[5], "apellidos")
                + row(l[8], "nifrepresentante")
                + "</xsl:for-each>\n"
                + "<tr><th>" + l[9] + "</th><td>" + yesNo("firmante/AR='1'", l) + "</td></tr>\n"
                + "</table>\n"
                + "<h2>" + l[12] + "</h2><table>\n"
                + "<xsl:for-each select=\"extras/pagobanco\">\n"
                + row(l[13], "titular") + row(l[14], "entidad") + row(l[15], "oficina") + row(l[16], "DC")
                + row(l[17], "cuenta")
                + "</xsl:for-each>\n"
                + "<xsl:for-each select=\"extras/prepago\">" + row(l[18], ".") + "</xsl:for-each>\n"
                + "<tr><th>" + l[19] + "</th><td>" + yesNo("extras/renovarautomaticamente='1'", l)
                + "</td></tr>\n"
                + "</table></body></html>\n"
                + "</xsl:template>\n"
                + "</xsl:stylesheet>\n";
    }

    private static final String FEE_PAGE = """
            <!DOCTYPE html>
            <html lang="es"><head><meta charset="utf-8"><title>Tasas de renovación</title>
            <style>body{font-family:sans-serif;margin:1em}th,td{padding:.2em 1em;text-align:left}</style>
            </head><body><h1>Tasas de renovación de certificados</h1>
            <table><tr><th>Certificado</th><th>Renovación (IVA incluido)</th></tr>
            <tr><td>Certificado reconocido de persona física</td><td>30,00 €</td></tr>
            <tr><td>Certificado de representante de persona jurídica</td><td>45,00 €</td></tr>
            <tr><td>Certificado CatCert Nivel 4</td><td>45,00 €</td></tr>
            <tr><td>Certificado con pseudónimo</td><td>35,00 €</td></tr></table>
            <p>Las tasas se abonan en el momento en que se produce la renovación del certificado.</p>
            </body></html>
            """;
}
