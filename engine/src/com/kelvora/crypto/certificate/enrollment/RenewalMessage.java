package com.kelvora.crypto.certificate.enrollment;

import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.Base64;
import java.util.Properties;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * A renewal request: the new key's PKCS#10 request, what is asked (a request type or a
 * pseudonym) and the supporting documents, signed with the current key so the authority
 * knows whose certificate is renewed.
 */
final class RenewalMessage {
    private RenewalMessage() {}

    static byte[] content(byte[] csr, String pseudonym, Integer requestType, String[] documents) throws IOException {
        Properties p = new Properties();
        p.setProperty(EnrollmentProtocol.FIELD_CSR, Base64.getEncoder().encodeToString(csr));
        if (pseudonym != null) p.setProperty(EnrollmentProtocol.FIELD_PSEUDONYM, pseudonym);
        if (requestType != null) p.setProperty(EnrollmentProtocol.FIELD_TYPE, Integer.toString(requestType));
        String[] docs = documents == null ? new String[0] : documents;
        p.setProperty(EnrollmentProtocol.FIELD_DOCUMENTS, Integer.toString(docs.length));
        for (int i = 0; i < docs.length; i++) {
            if (docs[i] == null) throw new FileNotFoundException("document " + i + " is not named");
            Path doc = Paths.get(docs[i]);
            if (!Files.isRegularFile(doc)) throw new FileNotFoundException(docs[i] + " (no such document)");
            byte[] bytes;
            try (InputStream in = Files.newInputStream(doc)) {
                bytes = in.readNBytes(EnrollmentProtocol.MAX_DOCUMENT + 1);
            }
            if (bytes.length > EnrollmentProtocol.MAX_DOCUMENT) {
                throw new IOException(docs[i] + " is larger than " + EnrollmentProtocol.MAX_DOCUMENT + " bytes");
            }
            Path name = doc.getFileName();
            p.setProperty(EnrollmentProtocol.FIELD_DOCUMENT + i + ".name", name == null ? "" : name.toString());
            p.setProperty(EnrollmentProtocol.FIELD_DOCUMENT + i + ".data", Base64.getEncoder().encodeToString(bytes));
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (Writer w = new OutputStreamWriter(out, StandardCharsets.UTF_8)) {
            p.store(w, null);
        }
        return out.toByteArray();
    }

    /** CMS SignedData with the content encapsulated, signed by key, carrying its chain. */
    static byte[] sign(byte[] content, PrivateKey key, X509Certificate[] chain) throws IOException {
        try {
            CMSSignedDataGenerator g = new CMSSignedDataGenerator();
            g.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                    .build(new JcaContentSignerBuilder(ProvisionalChains.signatureAlgorithm(key)).build(key), chain[0]));
            g.addCertificates(new JcaCertStore(Arrays.asList(chain)));
            return g.generate(new CMSProcessableByteArray(content), true).getEncoded();
        } catch (Exception e) {
            throw new IOException("signing the renewal request: " + e.getMessage(), e);
        }
    }
}
