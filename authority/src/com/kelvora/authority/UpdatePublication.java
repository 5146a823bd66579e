package com.kelvora.authority;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.cert.X509Certificate;
import java.nio.file.StandardCopyOption;
import java.security.KeyPair;
import java.security.MessageDigest;
import java.security.PrivateKey;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Arrays;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1EncodableVector;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.ess.ContentHints;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.x500.X500NameBuilder;
import org.bouncycastle.asn1.x500.style.BCStyle;
import org.bouncycastle.asn1.x509.ExtendedKeyUsage;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.DefaultSignedAttributeTableGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * The maker's published update files, served over HTTPS as the update check fetches them:
 *   /security/recursos/updates/serial.slc              the current version: its text, a line
 *                                                       feed, then "sha256=HEX" and a line feed,
 *                                                       the SHA-256 of the updater's content
 *   /security/recursos/programs/ActualizadorCorvane.slc the updater program
 * Both are CMS SignedData (DER, content attached) with the content's file name in the
 * content-hints attribute (RFC 2634 2.9). They are made by Bouncy Castle here, not by the
 * engine, so the engine's reading is tested against another writer. The maker's update
 * signer is a key of its own (update-publisher.pem and .key in the data folder, made when the
 * server starts): a certificate of the issuing CA with the maker's common name (MAKER) and
 * the code-signing extended key usage alone; updaters pin the SHA-256 of its public key.
 * The files lie in the data folder under published/; the first request publishes version
 * 1.0.0 with a small updater script when nothing was published yet.
 *
 * The admin interface's /publish (POST with the admin token; parameters version, updater,
 * updaterName, signer, usage) signs and publishes new files and answers their paths and
 * "signer SERIAL" (hexadecimal). Without signer the maker's update signer signs; with one, a
 * new key certified for that common name, with the code-signing usage unless usage=none.
 */
final class UpdatePublication implements HttpHandler {
    static final String PREFIX = "/security/recursos/";
    static final String VERSION_PATH = PREFIX + "updates/serial.slc";
    static final String UPDATER_PATH = PREFIX + "programs/ActualizadorCorvane.slc";
    static final String MAKER = "KELVORA (Kelvora Sistemas de Firma Electronica)";
    static final String DEFAULT_VERSION = "1.0.0";
    static final String DEFAULT_UPDATER = "#!/bin/sh\necho \"ActualizadorCorvane $*\"\n";
    static final String PUBLISHER = "update-publisher";

    private final CertificationAuthority ca;
    private final Path folder;

    UpdatePublication(CertificationAuthority ca) throws Exception {
        this.ca = ca;
        this.folder = ca.dataFolder().resolve("published");
        publisher(); // its certificate lies in the data folder from the start, for pinning
    }

    /** The maker's update signer: a key of its own, made once. */
    IssuedChain publisher() throws Exception {
        return ca.serviceChain(PUBLISHER, KeyPurposeId.id_kp_codeSigning, MAKER);
    }

    /** The version file's text: the version, then the updater's SHA-256. */
    static byte[] versionText(String version, byte[] updater) throws Exception {
        String hash = HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(updater));
        return (version + "\nsha256=" + hash + "\n").getBytes(StandardCharsets.UTF_8);
    }

    /**
     * Signs and writes both files, by the maker's update signer when signer is null, else by
     * a new key for that common name (with the code-signing usage when codeSigning); returns
     * the signing certificate.
     */
    synchronized X509Certificate publish(String version, byte[] updater, String updaterName, String signer,
            boolean codeSigning) throws Exception {
        IssuedChain chain = signer == null ? publisher() : newSigner(signer, codeSigning);
        write(VERSION_PATH, sign(versionText(version, updater), "serial.txt", chain));
        write(UPDATER_PATH, sign(updater, updaterName, chain));
        return chain.chain[0];
    }

    private IssuedChain newSigner(String commonName, boolean codeSigning) throws Exception {
        KeyPair pair = CertificationAuthority.generate("ec");
        Map<ASN1ObjectIdentifier, ASN1Encodable> extensions = new LinkedHashMap<>();
        if (codeSigning) extensions.put(Extension.extendedKeyUsage, new ExtendedKeyUsage(KeyPurposeId.id_kp_codeSigning));
        Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
        X509Certificate[] chain = ca.certify(new X500NameBuilder(BCStyle.INSTANCE).addRDN(BCStyle.CN, commonName).build(),
                pair.getPublic(), extensions, now.minus(1, ChronoUnit.DAYS), now.plus(365, ChronoUnit.DAYS));
        return new IssuedChain(pair.getPrivate(), chain);
    }

    /** The admin handler of /publish: parameters from the query or a form body. */
    HttpHandler admin() {
        return ex -> {
            try {
                Map<String, String> p = new LinkedHashMap<>();
                AdminServer.parse(ex.getRequestURI().getRawQuery(), p);
                if ("POST".equalsIgnoreCase(ex.getRequestMethod())) {
                    AdminServer.parse(new String(ex.getRequestBody().readNBytes(1 << 20), StandardCharsets.UTF_8), p);
                }
                String usage = p.getOrDefault("usage", "codeSigning");
                if (!usage.equals("codeSigning") && !usage.equals("none")) {
                    throw new IllegalArgumentException("usage is codeSigning or none");
                }
                X509Certificate signer = publish(p.getOrDefault("version", DEFAULT_VERSION),
                        p.getOrDefault("updater", DEFAULT_UPDATER).getBytes(StandardCharsets.UTF_8),
                        p.getOrDefault("updaterName", "ActualizadorCorvane"), p.get("signer"),
                        usage.equals("codeSigning"));
                // The signer's serial lets a test revoke it (/revoke).
                reply(ex, 200, "text/plain; charset=utf-8",
                        (VERSION_PATH + "\n" + UPDATER_PATH + "\nsigner " + signer.getSerialNumber().toString(16) + "\n")
                                .getBytes(StandardCharsets.UTF_8));
            } catch (Exception e) {
                reply(ex, 400, "text/plain; charset=utf-8", ("error: " + e.getMessage() + "\n").getBytes(StandardCharsets.UTF_8));
            } finally {
                ex.close();
            }
        };
    }

    @Override
    public void handle(HttpExchange ex) throws IOException {
        try {
            String path = ex.getRequestURI().getPath();
            // Only the two published names; nothing else below the folder is served.
            if (!path.equals(VERSION_PATH) && !path.equals(UPDATER_PATH)) {
                reply(ex, 404, "text/plain; charset=utf-8", "not published\n".getBytes(StandardCharsets.UTF_8));
                return;
            }
            if (!"GET".equalsIgnoreCase(ex.getRequestMethod())) {
                reply(ex, 405, "text/plain; charset=utf-8", "GET only\n".getBytes(StandardCharsets.UTF_8));
                return;
            }
            byte[] file;
            synchronized (this) {
                if (!Files.exists(fileOf(VERSION_PATH))) {
                    publish(DEFAULT_VERSION, DEFAULT_UPDATER.getBytes(StandardCharsets.UTF_8), "ActualizadorCorvane",
                            null, true);
                }
                file = Files.readAllBytes(fileOf(path));
            }
            reply(ex, 200, "application/pkcs7-mime; smime-type=signed-data", file);
        } catch (Exception e) {
            reply(ex, 500, "text/plain; charset=utf-8", ("error: " + e.getMessage() + "\n").getBytes(StandardCharsets.UTF_8));
        } finally {
            ex.close();
        }
    }

    private Path fileOf(String urlPath) {
        return folder.resolve(urlPath.substring(1));
    }

    private void write(String urlPath, byte[] der) throws IOException {
        Path target = fileOf(urlPath);
        Files.createDirectories(target.getParent());
        Path part = target.resolveSibling(target.getFileName() + ".part");
        Files.write(part, der);
        Files.move(part, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    static byte[] sign(byte[] content, String contentName, IssuedChain chain) throws Exception {
        PrivateKey key = chain.key;
        ASN1EncodableVector hints = new ASN1EncodableVector();
        hints.add(new Attribute(PKCSObjectIdentifiers.id_aa_contentHint, new DERSet(
                new ContentHints(CMSObjectIdentifiers.data, new DERUTF8String(contentName)))));
        CMSSignedDataGenerator gen = new CMSSignedDataGenerator();
        gen.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                .setSignedAttributeGenerator(new DefaultSignedAttributeTableGenerator(new AttributeTable(hints)))
                .build(new JcaContentSignerBuilder("RSA".equals(key.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA")
                        .build(key), chain.chain[0]));
        gen.addCertificates(new JcaCertStore(Arrays.asList(chain.chain)));
        return gen.generate(new CMSProcessableByteArray(content), true).getEncoded("DER");
    }

    private static void reply(HttpExchange ex, int status, String type, byte[] body) throws IOException {
        ex.getResponseHeaders().set("Content-Type", type);
        ex.sendResponseHeaders(status, body.length);
        try (OutputStream out = ex.getResponseBody()) {
            out.write(body);
        }
    }
}
