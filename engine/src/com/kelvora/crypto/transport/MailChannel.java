package com.kelvora.crypto.transport;

import com.kelvora.crypto.exception.CommunicationException;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.transport.data.MailSignatureConfiguration;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Date;
import java.util.Properties;
import javax.activation.DataHandler;
import javax.activation.DataSource;
import javax.mail.Message;
import javax.mail.MessagingException;
import javax.mail.Session;
import javax.mail.Transport;
import javax.mail.internet.AddressException;
import javax.mail.internet.InternetAddress;
import javax.mail.internet.MimeBodyPart;
import javax.mail.internet.MimeMessage;
import javax.mail.internet.MimeMultipart;
import org.bouncycastle.cms.CMSException;

/**
 * Mail for transport: one SMTP session (RFC 5321), opened by connect and kept until
 * disconnect. STARTTLS (RFC 3207) is used whenever the server offers it, and then the
 * server must present a certificate of the engine's trust store for its name; the
 * login follows when a user is set, and only over TLS: with a user, a server that does
 * not offer STARTTLS is refused. Port 465 speaks TLS from the first byte (RFC 8314). Each send is one message from the account (the user
 * when it is an address, else user@host) to the destination's addresses, carrying the
 * signed file as an S/MIME signed-data entity (RFC 8551 3.5.2): attached to a short text,
 * or as the message itself. The password reaches JavaMail only; nothing logs it.
 */
final class MailChannel implements Channel {
    private static final String SIGNED_TYPE = "application/pkcs7-mime; smime-type=signed-data";

    private final SignatureService signatures;
    private final EngineSettings settings;
    private final boolean attach;
    private final InternetAddress from;
    private final Transport transport;

    MailChannel(MailSignatureConfiguration configuration, SignatureService signatures, EngineSettings settings)
            throws IOException {
        this.signatures = signatures;
        this.settings = settings;
        this.attach = configuration.isSendInAttach();
        String hostPort = configuration.getSendhost();
        if (hostPort.isEmpty()) throw new IOException("no mail server");
        String host = hostPort;
        int port = 25;
        int colon = hostPort.lastIndexOf(':');
        if (colon > 0 && hostPort.indexOf(':') == colon) {
            host = hostPort.substring(0, colon);
            try {
                port = Integer.parseInt(hostPort.substring(colon + 1));
            } catch (NumberFormatException e) {
                throw new IOException("bad mail server port: " + hostPort);
            }
        }
        String user = configuration.getUser();
        try {
            from = new InternetAddress(user.contains("@") ? user : user + "@" + host, true);
        } catch (AddressException e) {
            throw new IOException("no sender address for the account " + user);
        }
        boolean implicitTls = port == 465;
        String protocol = implicitTls ? "smtps" : "smtp";
        String p = "mail." + protocol + ".";
        Properties props = new Properties();
        String timeout = Integer.toString(settings.networkTimeoutMillis());
        props.setProperty(p + "connectiontimeout", timeout);
        props.setProperty(p + "timeout", timeout);
        props.setProperty(p + "writetimeout", timeout);
        props.setProperty(p + "starttls.enable", "true");
        // A login never goes over a plain connection: without STARTTLS (offered
        // and done) the connection fails before the password is sent.
        if (!implicitTls && !user.isEmpty()) props.setProperty(p + "starttls.required", "true");
        // The socket factory checks the server's name itself (see IdentifyingSocketFactory).
        props.put(p + "ssl.socketFactory", new IdentifyingSocketFactory(TrustStoreTls.create(settings)));
        props.setProperty(p + "auth", user.isEmpty() ? "false" : "true");
        // A session of our own: the JVM-wide default session would share these settings.
        Session session = Session.getInstance(props);
        char[] password = configuration.password();
        try {
            transport = session.getTransport(protocol);
            transport.connect(host, port, user.isEmpty() ? null : user, password == null ? null : new String(password));
        } catch (MessagingException e) {
            throw communication("mail server " + hostPort, e);
        } finally {
            if (password != null) java.util.Arrays.fill(password, '\0');
        }
    }

    @Override
    public boolean send(SignedData data, String destination) throws IOException {
        InternetAddress[] to;
        try {
            to = InternetAddress.parse(destination == null ? "" : destination, true);
        } catch (AddressException e) {
            throw new IOException("not a mail address: " + destination);
        }
        if (to.length == 0) throw new IOException("no mail address");
        OutgoingFile file = OutgoingFile.of(signatures, data, settings.tempFolder());
        try {
            MimeMessage message = new MimeMessage((Session) null);
            message.setFrom(from);
            message.setRecipients(Message.RecipientType.TO, to);
            message.setSubject(file.name, "UTF-8");
            message.setSentDate(new Date());
            DataHandler signed = new DataHandler(new SpooledSource(file, attach ? SIGNED_TYPE : SIGNED_TYPE + "; name=\"smime.p7m\""));
            if (attach) {
                MimeBodyPart text = new MimeBodyPart();
                text.setText("Documento firmado: " + file.name + "\r\n", "UTF-8");
                MimeBodyPart part = new MimeBodyPart();
                part.setDataHandler(signed);
                part.setFileName(file.name);
                part.setDisposition(MimeBodyPart.ATTACHMENT);
                part.setHeader("Content-Transfer-Encoding", "base64");
                MimeMultipart mixed = new MimeMultipart("mixed");
                mixed.addBodyPart(text);
                mixed.addBodyPart(part);
                message.setContent(mixed);
            } else {
                message.setDataHandler(signed);
                message.setDisposition(MimeBodyPart.ATTACHMENT);
                message.setFileName("smime.p7m");
                message.setHeader("Content-Transfer-Encoding", "base64");
            }
            message.saveChanges();
            transport.sendMessage(message, to);
            return true;
        } catch (MessagingException e) {
            throw communication("mail to " + destination, e);
        } finally {
            file.release();
        }
    }

    /** The failure with its reasons (a TLS failure hides below JavaMail's own text). */
    private static CommunicationException communication(String what, MessagingException e) {
        StringBuilder why = new StringBuilder(what);
        Throwable t = e;
        for (int depth = 0; t != null && depth < 5; depth++, t = t.getCause()) why.append(": ").append(t.getMessage());
        return new CommunicationException(why.toString(), e);
    }

    @Override
    public SignedData receive() throws IOException, CMSException, RemoteSevereException {
        throw new IOException("a mail connection only sends");
    }

    @Override
    public void close() {
        try {
            transport.close();
        } catch (MessagingException e) {
            // the session is over either way
        }
    }

    /** The spooled signed file as JavaMail reads it; read as often as JavaMail needs. */
    private static final class SpooledSource implements DataSource {
        private final OutgoingFile file;
        private final String type;

        SpooledSource(OutgoingFile file, String type) {
            this.file = file;
            this.type = type;
        }

        @Override
        public InputStream getInputStream() throws IOException {
            return file.bytes.open();
        }

        @Override
        public OutputStream getOutputStream() throws IOException {
            throw new IOException("read only");
        }

        @Override
        public String getContentType() {
            return type;
        }

        @Override
        public String getName() {
            return file.name;
        }
    }
}
