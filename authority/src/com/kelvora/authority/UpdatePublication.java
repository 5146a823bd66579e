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
import java.security.PrivateKey;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bouncycastle.asn1.ASN1EncodableVector;
import org.bouncycastle.asn1.DERSet;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.cms.Attribute;
import org.bouncycastle.asn1.cms.AttributeTable;
import org.bouncycastle.asn1.cms.CMSObjectIdentifiers;
import org.bouncycastle.asn1.ess.ContentHints;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.DefaultSignedAttributeTableGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * The maker's published update files, served over HTTPS as the update check fetches them:
 *   /security/recursos/updates/serial.slc              the current version as text
 *   /security/recursos/programs/ActualizadorCorvane.slc the updater program
 * Both are CMS SignedData (DER, content attached) signed by a certificate of the issuing CA
 * whose common name is the maker's (MAKER unless the publisher names another signer), with
 * the content's file name in the content-hints attribute (RFC 2634 2.9). They are made by
 * Bouncy Castle here, not by the engine, so the engine's reading is tested against another
 * writer. The files lie in the data folder under published/; the first request publishes
 * version 1.0.0 with a small updater script when nothing was published yet.
 *
 * The admin interface's /publish (parameters version, updater, updaterName, signer) signs and
 * publishes new files and answers their paths and "signer SERIAL" (hexadecimal).
 */
final class UpdatePublication implements HttpHandler {
    static final String PREFIX = "/security/recursos/";
    static final String VERSION_PATH = PREFIX + "updates/serial.slc";
    static final String UPDATER_PATH = PREFIX + "programs/ActualizadorCorvane.slc";
    static final String MAKER = "KELVORA (Kelvora Sistemas de Firma Electronica)";
    static final String DEFAULT_VERSION = "1.0.0";
    static final String DEFAULT_UPDATER = "#!/bin/sh\necho \"ActualizadorCorvane $*\"\n";

    private final CertificationAuthority ca;
    private final Path folder;

    UpdatePublication(CertificationAuthority ca) {
        this.ca = ca;
        this.folder = ca.dataFolder().resolve("published");
    }

    /** Signs and writes both files; returns the signing certificate. */
    synchronized X509Certificate publish(String version, byte[] updater, String updaterName, String signer) throws Exception {
        Map<String, String> fields = new LinkedHashMap<>();
        fields.put("cn", signer);
        fields.put("key", "ec");
        IssuedChain chain = ca.issue(SubjectRequest.from(fields));
        write(VERSION_PATH, sign(version.getBytes(StandardCharsets.UTF_8), "serial.txt", chain));
        write(UPDATER_PATH, sign(updater, updaterName, chain));
        return chain.chain[0];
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
                X509Certificate signer = publish(p.getOrDefault("version", DEFAULT_VERSION),
                        p.getOrDefault("updater", DEFAULT_UPDATER).getBytes(StandardCharsets.UTF_8),
                        p.getOrDefault("updaterName", "ActualizadorCorvane"), p.getOrDefault("signer", MAKER));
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
                    publish(DEFAULT_VERSION, DEFAULT_UPDATER.getBytes(StandardCharsets.UTF_8), "ActualizadorCorvane", MAKER);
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
