package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.transport.TransportSignatureService;
import com.kelvora.crypto.transport.data.MailSignatureConfiguration;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Properties;
import java.util.concurrent.TimeUnit;
import javax.mail.Multipart;
import javax.mail.Part;
import javax.mail.Session;
import javax.mail.internet.MimeMessage;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Mail transport against a real SMTP server (aiosmtpd under Debian's python3) with a login,
 * with STARTTLS under the authority's TLS certificate; a server without STARTTLS gets no login.
 */
public class MailTransportTest {
    private static final String USER = "firmante";
    private static final String PASSWORD = "s3cr3t-clave";

    private static ServiceFixture f;
    private static SignatureService service;
    private static SignedData signed;
    private static byte[] signedBytes;
    private static SmtpServer plain;
    private static SmtpServer startTls;

    /** The test server in a folder of its own; stopped by closing its standard input. */
    private static final class SmtpServer {
        final Path folder;
        final Process process;
        final int port;

        SmtpServer(Path folder, String... tls) throws Exception {
            this.folder = folder;
            Files.createDirectories(folder);
            List<String> cmd = new java.util.ArrayList<>(List.of("/usr/bin/python3",
                    Path.of(System.getProperty("transport.test.data"), "smtp_server.py").toString(),
                    folder.toString(), USER, PASSWORD));
            cmd.addAll(List.of(tls));
            process = new ProcessBuilder(cmd).redirectErrorStream(true)
                    .redirectOutput(folder.resolve("server.log").toFile()).start();
            Path portFile = folder.resolve("port");
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
            while (!Files.exists(portFile)) {
                if (!process.isAlive() || System.nanoTime() > deadline) {
                    throw new AssertionError("SMTP server did not start: " + Files.readString(folder.resolve("server.log")));
                }
                Thread.sleep(50);
            }
            port = Integer.parseInt(Files.readString(portFile).trim());
        }

        MimeMessage message(int n) throws Exception {
            try (InputStream in = Files.newInputStream(folder.resolve("message-" + n + ".eml"))) {
                return new MimeMessage(Session.getInstance(new Properties()), in);
            }
        }

        void stop() throws Exception {
            process.getOutputStream().close();
            process.waitFor(10, TimeUnit.SECONDS);
            process.destroy();
        }
    }

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("mail-transport-test");
        PrivateKeyCertificateChain signer = f.install("Firmante Correo", "clave");
        service = CryptoService.getSignatureService("Kelvora", "tests");
        Path doc = f.work.resolve("contrato.txt");
        Files.writeString(doc, "contrato firmado\n");
        signed = service.initSignedData(doc.toString());
        signed.addSignature(signer, "clave");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        service.saveSignedData(signed, out);
        signedBytes = out.toByteArray();
        plain = new SmtpServer(f.work.resolve("smtp-plain"));
        Path chain = f.work.resolve("tls-chain.pem");
        f.server.tlsPort(); // the TLS certificate exists once the server does
        Files.writeString(chain, Files.readString(f.ca.dataFolder().resolve("tls.pem"))
                + Files.readString(f.work.resolve("issuing.pem")));
        startTls = new SmtpServer(f.work.resolve("smtp-tls"), chain.toString(),
                f.ca.dataFolder().resolve("tls.key").toString());
    }

    @AfterClass
    public static void tearDown() throws Exception {
        if (plain != null) plain.stop();
        if (startTls != null) startTls.stop();
        f.close();
    }

    private static MailSignatureConfiguration account(int port, String password, boolean attach) {
        MailSignatureConfiguration c = new MailSignatureConfiguration();
        c.setPasword(password);
        c.setSendhost("127.0.0.1:" + port);
        c.setUser(USER);
        c.setSendInAttach(attach);
        return c;
    }

    private static byte[] bytesOf(Part part) throws Exception {
        try (InputStream in = part.getInputStream()) {
            return in.readAllBytes();
        }
    }

    @Test
    public void theSignedFileArrivesAttachedOrAsTheMessage() throws Exception {
        final class Case {
            final SmtpServer server;
            final boolean attach;
            final String tls;

            Case(SmtpServer server, boolean attach, String tls) {
                this.server = server;
                this.attach = attach;
                this.tls = tls;
            }
        }
        Case[] cases = {
            new Case(startTls, true, "yes"),
            new Case(startTls, false, "yes"),
        };
        int[] sent = new int[2];
        for (Case c : cases) {
            String name = "starttls" + (c.attach ? " attached" : " inline");
            TransportSignatureService t = CryptoService.getTransportSignatureService(service);
            t.connect(account(c.server.port, PASSWORD, c.attach));
            assertTrue(name, t.send(signed, "destino@example.test, copia@example.test"));
            t.disconnect();
            int n = ++sent[c.server == startTls ? 1 : 0];
            Path base = c.server.folder.resolve("message-" + n);
            assertEquals(name, "firmante@127.0.0.1\ndestino@example.test\ncopia@example.test\n",
                    Files.readString(Path.of(base + ".envelope")));
            assertEquals(name, c.tls, Files.readString(Path.of(base + ".tls")));
            MimeMessage m = c.server.message(n);
            assertEquals(name, "contrato.txt.slc", m.getSubject());
            if (c.attach) {
                Multipart mixed = (Multipart) m.getContent();
                assertEquals(name, 2, mixed.getCount());
                Part file = mixed.getBodyPart(1);
                assertEquals(name, Part.ATTACHMENT, file.getDisposition());
                assertEquals(name, "contrato.txt.slc", file.getFileName());
                assertTrue(name, file.isMimeType("application/pkcs7-mime"));
                assertArrayEquals(name, signedBytes, bytesOf(file));
            } else {
                assertTrue(name, m.isMimeType("application/pkcs7-mime"));
                assertTrue(name, m.getContentType().contains("smime-type=signed-data"));
                assertArrayEquals(name, signedBytes, bytesOf(m));
            }
        }
    }

    @Test
    public void aServerWithoutStartTlsGetsNoLogin() throws Exception {
        try {
            CryptoService.getTransportSignatureService(service).connect(account(plain.port, PASSWORD, true));
            fail("logged in over a plain connection");
        } catch (IOException e) {
            assertTrue(e.getMessage(), String.valueOf(e.getMessage()).contains("STARTTLS")
                    || String.valueOf(e.getCause()).contains("STARTTLS"));
            assertFalse(e.getMessage(), String.valueOf(e.getMessage()).contains(PASSWORD));
        }
        assertFalse("nothing was delivered", Files.exists(plain.folder.resolve("message-1.eml")));
    }

    @Test
    public void aWrongLoginFailsAtConnectAndNeverShowsThePassword() throws Exception {
        TransportSignatureService t = CryptoService.getTransportSignatureService(service);
        String wrong = "otra-clave-secreta";
        try {
            t.connect(account(startTls.port, wrong, true));
            fail("logged in with a wrong password");
        } catch (IOException e) {
            assertFalse(e.getMessage(), e.getMessage().contains(wrong));
        }
        assertFalse(account(startTls.port, wrong, true).toString().contains(wrong));
    }

    @Test
    public void startTlsWithACertificateOutsideTheTrustStoreFails() throws Exception {
        Path otherTrust = f.work.resolve("other-trust");
        Files.createDirectories(otherTrust);
        CertificationAuthority other = CertificationAuthority.open(f.work.resolve("other-root"));
        Files.writeString(otherTrust.resolve("root.pem"), CertificationAuthority.pem(other.root()));
        f.settings("truststore.folder=" + otherTrust);
        try {
            CryptoService.getTransportSignatureService(service).connect(account(startTls.port, PASSWORD, true));
            fail("connected to a server outside the trust store");
        } catch (IOException e) {
            // the handshake failed before the login
        } finally {
            f.settings("");
        }
    }

    @Test
    public void aDeadServerAndBadDestinationsFail() throws Exception {
        int dead = Integer.parseInt(ServiceFixture.deadAddress("").replaceAll(".*:", ""));
        try {
            CryptoService.getTransportSignatureService(service).connect(account(dead, PASSWORD, true));
            fail("connected to a dead server");
        } catch (IOException e) {
            // expected
        }
        TransportSignatureService t = CryptoService.getTransportSignatureService(service);
        t.connect(account(startTls.port, PASSWORD, true));
        try {
            for (String to : new String[] {"", "no es una direccion", "a@b.test\r\nRCPT TO:<x@y.test>"}) {
                try {
                    t.send(signed, to);
                    fail("sent to " + to);
                } catch (IOException e) {
                    // expected
                }
            }
            try {
                t.receive();
                fail("a mail connection received");
            } catch (IOException e) {
                // expected
            }
        } finally {
            t.disconnect();
        }
    }
}
