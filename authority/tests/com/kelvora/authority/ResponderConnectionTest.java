package com.kelvora.authority;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.FixMethodOrder;
import org.junit.Test;
import org.junit.runners.MethodSorters;

/**
 * Connections to a time-stamp responder over subscriber TLS: a batch of time-stamped
 * signatures, each with fresh service and responder objects as the C exports make them,
 * uses one kept-alive connection; a connection the server dropped is replaced unseen.
 */
@FixMethodOrder(MethodSorters.NAME_ASCENDING) // the second test stops the fixture's server
public class ResponderConnectionTest {
    private static ServiceFixture f;
    private static PrivateKeyCertificateChain signer;
    private static SignatureService service;
    private static Path doc;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("responder-connection-test");
        signer = f.install("Firmante Lote", "clave");
        service = CryptoService.getSignatureService("Kelvora", "tests");
        doc = f.work.resolve("lote.txt");
        Files.writeString(doc, "factura del lote\n");
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    /** One signature as the exports make it: every object fresh, the responder connected first. */
    private static void signOne() throws Exception {
        TimestampResponder r = CryptoService.getTimestampService("Kelvora", null).getResponders()[0];
        r.connect(signer, "clave".toCharArray());
        SignedData sd = service.initSignedData(doc.toString());
        assertTrue(sd.addTimestampedSignature(signer, "clave", r).verify());
    }

    /**
     * TCP connections of this machine to the port, open or closing (Linux; the JDK's sockets
     * are IPv6 ones, so a connection to 127.0.0.1 is listed in tcp6).
     */
    private static int connectionsTo(int port) throws Exception {
        int count = 0;
        java.util.List<String> lines = new java.util.ArrayList<>(Files.readAllLines(Path.of("/proc/net/tcp")));
        lines.addAll(Files.readAllLines(Path.of("/proc/net/tcp6")));
        for (String line : lines) {
            String[] f = line.trim().split("\\s+");
            if (f.length < 4 || !f[2].contains(":")) continue;
            int remotePort = Integer.parseInt(f[2].substring(f[2].indexOf(':') + 1), 16);
            if (remotePort == port) count++;
        }
        return count;
    }

    @Test
    public void aBatchOfTimeStampsUsesOneConnection() throws Exception {
        int before = connectionsTo(f.server.tlsPort());
        for (int i = 0; i < 6; i++) signOne();
        assertEquals("connections opened for 6 documents", 1, connectionsTo(f.server.tlsPort()) - before);
    }

    @Test
    public void aConnectionTheServerDroppedIsReplaced() throws Exception {
        signOne();
        int port = f.server.port(), tlsPort = f.server.tlsPort();
        // Stopping closes every connection, the idle one kept for us included.
        f.server.stop();
        AdminServer again = new AdminServer(f.ca, port, tlsPort);
        again.start();
        try {
            signOne();
            signOne();
        } finally {
            again.stop();
            // The fixture's server is already stopped; a later stop is harmless.
        }
    }
}
