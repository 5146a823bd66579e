package com.kelvora.authority;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.CertificateStoreService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.CertificateStoreEnrollmentService;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.TemporalPrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.KeyPair;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.List;
import java.util.Properties;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.jcajce.JcaSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;
import org.bouncycastle.pkcs.jcajce.JcaPKCS10CertificationRequestBuilder;
import org.junit.AfterClass;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * Renewal of an issued chain through the authority, its refusals, and the renewal-contract
 * service's answers.
 */
public class RenewalTest {
    private static ServiceFixture f;

    @BeforeClass
    public static void setUp() throws Exception {
        f = new ServiceFixture("renewal-test");
        f.settings(String.join("\n",
                "enrollment.lookup.url=" + f.base() + "/enrollment/lookup",
                "enrollment.renewal.url=https://127.0.0.1:" + f.server.tlsPort() + "/enrollment/renewal"));
    }

    @AfterClass
    public static void tearDown() {
        f.close();
    }

    /** Every store file with its bytes, in store order. */
    private static List<byte[]> storeBytes() throws Exception {
        List<byte[]> out = new ArrayList<>();
        for (PrivateKeyCertificateChain c : CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains()) {
            out.add(Files.readAllBytes(c.getKeySource().file()));
        }
        return out;
    }

    private static void assertSameStore(String why, List<byte[]> before) throws Exception {
        List<byte[]> now = storeBytes();
        assertEquals(why + ": chain count", before.size(), now.size());
        for (int i = 0; i < now.size(); i++) assertArrayEquals(why + ": chain " + i, before.get(i), now.get(i));
    }

    @Test
    public void renewalWithAWrongPasswordFailsAndChangesNothing() throws Exception {
        PrivateKeyCertificateChain chain = f.install("Clara Vidal", "actual-pw", "ext.1.3.6.1.4.1.18332.19", "ID-CLARA");
        CertificateStoreEnrollmentService enrol = CryptoService.getLocalCertificateStoreService().getEnrollmentService();
        Path doc = Files.writeString(f.work.resolve("contrato-clara.txt"), "contrato");
        List<byte[]> before = storeBytes();
        for (String wrong : new String[] {"", "actual-PW", "otra"}) {
            try {
                enrol.renewCertificateChain(chain, wrong.toCharArray(), "nueva-pw".toCharArray(), new String[] {doc.toString()}, 2);
                fail("renewed with " + wrong);
            } catch (UnrecoverableKeyException e) {
                assertSameStore("after '" + wrong + "'", before);
            }
        }
        String pending = f.admin("/enrollment/pending", "");
        assertTrue("nothing pending for it: " + pending,
                !pending.contains(" " + chain.getMainCertificate().getSerialNumber().toString(16)));
    }

    @Test
    public void renewedCertificateReplacesTheNewKeysProvisionalChain() throws Exception {
        PrivateKeyCertificateChain chain = f.install("Pablo Soler", "actual-pw",
                "ext.1.3.6.1.4.1.18332.19", "ID-PABLO", "ext.1.3.6.1.4.1.18332.40", "");
        CertificateStoreService store = CryptoService.getLocalCertificateStoreService();
        CertificateStoreEnrollmentService enrol = store.getEnrollmentService();
        Path doc = Files.writeString(f.work.resolve("contrato-pablo.txt"), "contrato firmado");

        SelfSignedCertificateChain renewal = enrol.renewCertificateChain(chain, "actual-pw".toCharArray(),
                "nueva-pw".toCharArray(), new String[] {doc.toString()}, "Halcon");
        assertEquals("Pablo Soler", CertificateUtil.getSubjectOIDValue(renewal.getMainCertificate(), "2.5.4.3"));
        assertNotEquals(chain.getMainCertificate().getPublicKey(), renewal.getMainCertificate().getPublicKey());
        assertTrue("the new key opens with the new password", renewal.getPrivateKey("nueva-pw".toCharArray()) != null);

        // Nothing issued yet: the provisional chain waits, the current chain answers itself.
        assertEquals(null, enrol.lookForCertificationResponseInCA(renewal));
        assertEquals(chain.getMainCertificate(), enrol.lookForCertificationResponseInCA(chain).getMainCertificate());

        String serial = chain.getMainCertificate().getSerialNumber().toString(16);
        String line = Arrays.stream(f.admin("/enrollment/pending", "").split("\n"))
                .filter(l -> l.endsWith(" renewal " + serial)).findFirst().orElseThrow();
        f.admin("/enrollment/issue", "id=" + line.split(" ")[0]);

        TemporalPrivateKeyCertificateChain answer = enrol.lookForCertificationResponseInCA(chain);
        X509Certificate renewed = answer.getMainCertificate();
        assertNotEquals(chain.getMainCertificate().getSerialNumber(), renewed.getSerialNumber());
        assertEquals("the answer holds the new key's file", renewal.getKeySource().file(), answer.getKeySource().file());
        assertEquals("identifier kept", "ID-PABLO", CertificateUtil.getExtensionForOIDAsString(renewed, "1.3.6.1.4.1.18332.19"));
        assertEquals("pseudonym added", "Halcon", CertificateUtil.getSubjectOIDValue(renewed, "2.5.4.65"));
        assertEquals(renewed, enrol.lookForCertificationResponseInCA(renewal).getMainCertificate());

        try {
            enrol.acceptTemporalPrivateKeyCertificateChain(answer, "actual-pw");
            fail("the old key's password opened the new key");
        } catch (UnrecoverableKeyException e) {
            // expected
        }
        PrivateKeyCertificateChain accepted = enrol.acceptTemporalPrivateKeyCertificateChain(answer, "nueva-pw");
        assertEquals(renewal.getKeySource().file(), accepted.getKeySource().file());
        int renewedCount = 0;
        for (PrivateKeyCertificateChain c : store.getPrivateKeyCertificateChains()) {
            if (c.getMainCertificate().equals(renewed)) renewedCount++;
            assertNotEquals("the provisional chain is gone", renewal.getMainCertificate(), c.getMainCertificate());
        }
        assertEquals(1, renewedCount);
        // Once accepted, the old chain's look-up has nothing new to offer.
        assertEquals(chain.getMainCertificate(), enrol.lookForCertificationResponseInCA(chain).getMainCertificate());
    }

    private static String post(String path, String type, byte[] body) throws Exception {
        HttpURLConnection c = (HttpURLConnection) new URL(f.base() + path).openConnection();
        c.setDoOutput(true);
        c.setRequestMethod("POST");
        c.setRequestProperty("Content-Type", type);
        try (OutputStream o = c.getOutputStream()) {
            o.write(body);
        }
        int status = c.getResponseCode();
        byte[] answer = (status >= 400 ? c.getErrorStream() : c.getInputStream()).readAllBytes();
        return status + " " + new String(answer, StandardCharsets.UTF_8).trim();
    }

    private static byte[] cms(byte[] content, PrivateKey key, X509Certificate[] chain) throws Exception {
        CMSSignedDataGenerator g = new CMSSignedDataGenerator();
        String alg = "RSA".equals(key.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA";
        g.addSignerInfoGenerator(new JcaSignerInfoGeneratorBuilder(new JcaDigestCalculatorProviderBuilder().build())
                .build(new JcaContentSignerBuilder(alg).build(key), chain[0]));
        g.addCertificates(new JcaCertStore(Arrays.asList(chain)));
        return g.generate(new CMSProcessableByteArray(content), true).getEncoded();
    }

    private static byte[] renewalContent(KeyPair newKey) throws Exception {
        byte[] csr = new JcaPKCS10CertificationRequestBuilder(new X500Name("CN=Intruso"), newKey.getPublic())
                .build(new JcaContentSignerBuilder("SHA256withECDSA").build(newKey.getPrivate())).getEncoded();
        Properties p = new Properties();
        p.setProperty("csr", Base64.getEncoder().encodeToString(csr));
        p.setProperty("type", "2");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        p.store(out, null);
        return out.toByteArray();
    }

    @Test
    public void renewalSignedByAnyoneButTheCertificatesHolderIsRefused() throws Exception {
        PrivateKeyCertificateChain victim = f.install("Victima", "pw");
        IssuedChain other = f.ca.issue(SubjectRequest.from(ServiceFixture.fields("cn", "Otro", "key", "ec")));
        IssuedChain selfMade = f.ca.issue(SubjectRequest.from(ServiceFixture.fields("cn", "Victima", "key", "ec", "selfSigned", "true")));
        PrivateKeyCertificateChain revoked = f.install("Revocada", "pw");
        f.admin("/revoke", "serial=" + revoked.getMainCertificate().getSerialNumber().toString(16));
        byte[] content = renewalContent(CertificationAuthority.generate("ec"));
        X509Certificate[] victimChain = victim.getMainCertificateChain();

        final class Case {
            final String name;
            final byte[] body;

            Case(String name, byte[] body) {
                this.name = name;
                this.body = body;
            }
        }
        Case[] cases = {
            new Case("another key under the holder's certificate", cms(content, other.key, victimChain)),
            new Case("a self-signed look-alike", cms(content, selfMade.key, selfMade.chain)),
            new Case("a revoked certificate", cms(content, revoked.getPrivateKey("pw".toCharArray()), revoked.getMainCertificateChain())),
            new Case("not signed at all", content),
        };
        for (Case c : cases) {
            String answer = post("/enrollment/renewal", "application/pkcs7-mime", c.body);
            assertTrue(c.name + ": " + answer, answer.startsWith("403 ") || answer.startsWith("400 "));
        }
        String ok = post("/enrollment/renewal", "application/pkcs7-mime",
                cms(content, victim.getPrivateKey("pw".toCharArray()), victimChain));
        assertTrue("the holder's own request is taken: " + ok, ok.startsWith("200 pending "));
    }

    @Test
    public void renewalContractServiceAnswersZeroOnlyForAValidSubscribersContract() throws Exception {
        PrivateKeyCertificateChain holder = f.install("Marta Pons", "pw");
        PrivateKeyCertificateChain revoked = f.install("Revocado Pons", "pw");
        f.admin("/revoke", "serial=" + revoked.getMainCertificate().getSerialNumber().toString(16));
        IssuedChain selfMade = f.ca.issue(SubjectRequest.from(ServiceFixture.fields("cn", "Marta Pons", "key", "ec", "selfSigned", "true")));
        byte[] doc = ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<renovacion><texto>Solicito</texto></renovacion>")
                .getBytes(StandardCharsets.ISO_8859_1);

        // The holder signs as the application does, through the engine.
        SignatureService signatures = CryptoService.getSignatureService("Kelvora", "tests");
        SignedData sd = signatures.initSignedData(new ByteArrayInputStream(doc), "contrato.xml");
        sd.addSignature(holder, "pw");
        ByteArrayOutputStream slc = new ByteArrayOutputStream();
        signatures.saveSignedData(sd, slc);
        byte[] signed = slc.toByteArray();
        byte[] tampered = signed.clone();
        tampered[tampered.length - 1] ^= 0x01;

        final class Case {
            final String name;
            final byte[] body;
            final String code;

            Case(String name, byte[] body, String code) {
                this.name = name;
                this.body = body;
                this.code = code;
            }
        }
        Case[] cases = {
            new Case("the holder's signed contract", signed, "0"),
            new Case("the same in Base64", Base64.getEncoder().encode(signed), "0"),
            new Case("not a signed document", doc, "1"),
            new Case("a signature that does not verify", tampered, "2"),
            new Case("a self-signed look-alike", cms(doc, selfMade.key, selfMade.chain), "3"),
            new Case("a revoked certificate", cms(doc, revoked.getPrivateKey("pw".toCharArray()), revoked.getMainCertificateChain()), "3"),
            new Case("a signed document that is no contract", cms("hola".getBytes(StandardCharsets.US_ASCII),
                    holder.getPrivateKey("pw".toCharArray()), holder.getMainCertificateChain()), "4"),
        };
        for (Case c : cases) {
            String answer = post("/renovaciones/solicitud", "application/octet-stream", c.body);
            assertTrue(c.name + ": " + answer, answer.equals("200 " + c.code) || answer.startsWith("200 " + c.code + " "));
        }
        try (java.util.stream.Stream<Path> kept = Files.list(f.work.resolve("data/enrollment/contracts"))) {
            assertEquals("the accepted contracts are kept", 2, kept.count());
        }
    }
}
