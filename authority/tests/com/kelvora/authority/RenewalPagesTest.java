package com.kelvora.authority;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.sun.net.httpserver.HttpServer;
import java.io.StringReader;
import java.io.StringWriter;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.stream.StreamResult;
import javax.xml.transform.stream.StreamSource;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * The renewal stylesheets and the fee page, served as the authority serves them, and each
 * stylesheet applied by the JDK's XSLT processor to renewal request documents as the
 * application writes them (ISO-8859-1, escaped values).
 */
public class RenewalPagesTest {
    private static HttpServer server;
    private static final HttpClient CLIENT = HttpClient.newHttpClient();

    @BeforeClass
    public static void start() throws Exception {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 4);
        server.createContext(RenewalPages.STYLESHEETS, new RenewalPages());
        server.createContext(RenewalPages.FEES, new RenewalPages());
        server.start();
    }

    @AfterClass
    public static void stop() {
        server.stop(0);
    }

    private static HttpResponse<String> get(String path, String method) throws Exception {
        HttpRequest request = HttpRequest.newBuilder(
                URI.create("http://127.0.0.1:" + server.getAddress().getPort() + path))
                .method(method, HttpRequest.BodyPublishers.noBody()).build();
        return CLIENT.send(request, HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
    }

    private static String render(String stylesheet, byte[] document) throws Exception {
        Transformer t = TransformerFactory.newInstance().newTransformer(
                new StreamSource(new StringReader(stylesheet)));
        // As XML, so the checks read characters rather than HTML entities.
        t.setOutputProperty(javax.xml.transform.OutputKeys.METHOD, "xml");
        StringWriter out = new StringWriter();
        t.transform(new StreamSource(new java.io.ByteArrayInputStream(document)), new StreamResult(out));
        return out.toString();
    }

    private static final String LEGAL = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            + "<?xml-stylesheet type=\"text/xsl\" href=\"x\"?>\n"
            + "<renovacion><texto>Solicito la renovación</texto><firmante><AR>1</AR>"
            + "<idcertificado>REF-1</idcertificado><pjuridica><razonsocial>Pérez &amp; Hijos</razonsocial>"
            + "<nombre>Ana</nombre><apellidos>Pérez</apellidos><nifrepresentante>B12345678</nifrepresentante>"
            + "<cargo></cargo></pjuridica></firmante><extras><renovarautomaticamente>0</renovarautomaticamente>"
            + "<prepago>PRE-77</prepago></extras></renovacion>";

    private static final String NATURAL = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            + "<renovacion><texto>t</texto><firmante><AR>0</AR><idcertificado>REF-2</idcertificado>"
            + "<pfisica><nombre>Luis</nombre><apellidos>Gómez</apellidos><nif>12345678Z</nif></pfisica>"
            + "</firmante><extras><renovarautomaticamente>1</renovarautomaticamente><pagobanco>"
            + "<titular>Luis Gómez</titular><entidad>2100</entidad><oficina>0001</oficina><DC>12</DC>"
            + "<cuenta>0123456789</cuenta></pagobanco></extras></renovacion>";

    @Test
    public void eachStylesheetRendersBothKindsOfHolderReadably() throws Exception {
        String[][] cases = {
            {"es", "Solicitud de renovación del certificado", "Razón social", "Código de prepago", "Cuenta"},
            {"en", "Certificate renewal request", "Company name", "Prepaid code", "Account number"},
        };
        for (String[] c : cases) {
            HttpResponse<String> r = get(RenewalPages.STYLESHEETS + "renovacion-" + c[0] + ".xsl", "GET");
            assertEquals(c[0], 200, r.statusCode());
            assertTrue(c[0], r.headers().firstValue("Content-Type").orElse("").startsWith("text/xsl"));
            String legal = render(r.body(), LEGAL.getBytes(StandardCharsets.ISO_8859_1));
            assertTrue(legal, legal.contains(c[1]));
            assertTrue(legal, legal.contains(c[2]) && legal.contains("Pérez &amp; Hijos"));
            assertTrue(legal, legal.contains(c[3]) && legal.contains("PRE-77"));
            assertTrue(legal, legal.contains("Solicito la renovación") && legal.contains("REF-1"));
            String natural = render(r.body(), NATURAL.getBytes(StandardCharsets.ISO_8859_1));
            assertTrue(natural, natural.contains("Gómez") && natural.contains("12345678Z"));
            assertTrue(natural, natural.contains(c[4]) && natural.contains("0123456789"));
            assertTrue(natural, !natural.contains(c[2]) && !natural.contains(c[3]));
        }
    }

    @Test
    public void feePageAndRefusals() throws Exception {
        HttpResponse<String> fees = get(RenewalPages.FEES, "GET");
        assertEquals(200, fees.statusCode());
        assertTrue(fees.body().contains("Tasas de renovación"));
        assertEquals(404, get(RenewalPages.STYLESHEETS + "renovacion-fr.xsl", "GET").statusCode());
        assertEquals(404, get(RenewalPages.STYLESHEETS + "../../AC/tasas/", "GET").statusCode());
        assertEquals(404, get(RenewalPages.FEES + "otra", "GET").statusCode());
        assertEquals(405, get(RenewalPages.FEES, "POST").statusCode());
    }
}
