package com.kelvora.crypto.cipher.server;

import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.cipher.CipherService;
import com.kelvora.crypto.cipher.exception.RecipientNotFoundException;
import com.kelvora.crypto.exception.BadFormatException;
import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.CertificateEncodingException;
import java.security.cert.X509Certificate;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.CMSAlgorithm;
import org.bouncycastle.cms.CMSEnvelopedDataParser;
import org.bouncycastle.cms.CMSEnvelopedDataStreamGenerator;
import org.bouncycastle.cms.CMSException;
import org.bouncycastle.cms.KeyAgreeRecipientInformation;
import org.bouncycastle.cms.KeyTransRecipientInformation;
import org.bouncycastle.cms.RecipientInformation;
import org.bouncycastle.cms.SimpleAttributeTableGenerator;
import org.bouncycastle.cms.jcajce.JceCMSContentEncryptorBuilder;

/** CMS EnvelopedData with AES-256-CBC content encryption; see {@link CipherService}. */
public class CipherServerImpl implements CipherService {
    private static final int BUFFER = 64 * 1024;

    @Override
    public void encrypt(InputStream in, String sourceFileName, CertificateChain[] recipients, OutputStream out)
            throws IOException, CMSException {
        if (in == null || out == null) throw new IOException("no stream");
        if (recipients == null || recipients.length == 0) throw new CMSException("no recipient");
        CMSEnvelopedDataStreamGenerator generator = new CMSEnvelopedDataStreamGenerator();
        for (CertificateChain chain : recipients) {
            X509Certificate certificate = chain == null ? null : chain.getMainCertificate();
            if (certificate == null) throw new CMSException("a recipient without a certificate");
            generator.addRecipientInfoGenerator(RecipientKeys.generatorFor(certificate));
        }
        if (sourceFileName != null && !sourceFileName.isEmpty()) {
            generator.setUnprotectedAttributeGenerator(new SimpleAttributeTableGenerator(SourceName.attributes(sourceFileName)));
        }
        try (OutputStream sealed = generator.open(keepOpen(out),
                new JceCMSContentEncryptorBuilder(CMSAlgorithm.AES256_CBC).setProvider(CipherProvider.CONTENT).build())) {
            byte[] buffer = new byte[BUFFER];
            for (int n; (n = in.read(buffer)) >= 0; ) sealed.write(buffer, 0, n);
        }
        out.flush();
    }

    @Override
    public String decrypt(InputStream in, PrivateKeyCertificateChain chain, char[] password, OutputStream out)
            throws IOException, BadFormatException, UnrecoverableKeyException, RecipientNotFoundException {
        if (in == null || out == null) throw new IOException("no stream");
        X509Certificate certificate = chain == null ? null : chain.getMainCertificate();
        if (certificate == null) throw new RecipientNotFoundException("no certificate to decrypt with");
        X509CertificateHolder holder;
        try {
            holder = new X509CertificateHolder(certificate.getEncoded());
        } catch (CertificateEncodingException e) {
            throw new RecipientNotFoundException("unusable certificate: " + e.getMessage());
        }
        CMSEnvelopedDataParser parser;
        RecipientInformation recipient;
        try {
            parser = new CMSEnvelopedDataParser(SourceFailure.marking(in));
            recipient = recipientFor(parser, holder);
        } catch (CMSException | IOException | RuntimeException e) {
            throw damaged(e);
        }
        if (recipient == null) {
            throw new RecipientNotFoundException("not encrypted for " + certificate.getSubjectX500Principal());
        }
        // Only now the password: a file for someone else is told as such whatever is typed.
        PrivateKey key = chain.getPrivateKey(password == null ? new char[0] : password);
        try {
            InputStream plain = recipient.getContentStream(
                    RecipientKeys.recipientFor(key, recipient instanceof KeyAgreeRecipientInformation)).getContentStream();
            byte[] buffer = new byte[BUFFER];
            while (true) {
                int n;
                try {
                    n = plain.read(buffer);
                } catch (IOException | RuntimeException e) {
                    throw damaged(e);
                }
                if (n < 0) break;
                out.write(buffer, 0, n);
            }
            out.flush();
            try {
                return SourceName.from(parser.getUnprotectedAttributes());
            } catch (IOException e) {
                throw damaged(e);
            }
        } catch (CMSException | RuntimeException e) {
            throw damaged(e);
        }
    }

    @SuppressWarnings("unchecked") // RecipientId is a raw Selector in Bouncy Castle
    private static RecipientInformation recipientFor(CMSEnvelopedDataParser parser, X509CertificateHolder holder) {
        for (RecipientInformation r : parser.getRecipientInfos().getRecipients()) {
            boolean usable = r instanceof KeyTransRecipientInformation || r instanceof KeyAgreeRecipientInformation;
            if (usable && r.getRID().match(holder)) return r;
        }
        return null;
    }

    /**
     * A failure while reading the envelope: the caller's stream failing stays an IOException
     * (returned, for the caller to throw), anything else means the data is not a usable envelope.
     */
    private static IOException damaged(Throwable e) throws BadFormatException {
        IOException source = SourceFailure.findIn(e);
        if (source != null) return source;
        throw new BadFormatException("not a readable encrypted file: " + e.getMessage(), e);
    }

    /** The caller's stream, written straight through; closing it only flushes. */
    private static OutputStream keepOpen(OutputStream out) {
        return new FilterOutputStream(out) {
            @Override
            public void write(byte[] b, int off, int len) throws IOException {
                out.write(b, off, len);
            }

            @Override
            public void close() throws IOException {
                out.flush();
            }
        };
    }
}
