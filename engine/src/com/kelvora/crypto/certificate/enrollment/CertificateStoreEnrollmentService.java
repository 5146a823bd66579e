package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.TemporalPrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.ChainOrder;
import com.kelvora.crypto.certificate.store.Pkcs12Codec;
import com.kelvora.crypto.certificate.store.Pkcs12Content;
import com.kelvora.crypto.certificate.store.Pkcs12FileSource;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.certificate.store.UnlockedKeys;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.ByteArrayInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.KeyPair;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.Date;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x500.X500NameBuilder;
import org.bouncycastle.asn1.x500.style.BCStyle;

/**
 * Enrolment of the local store with the certification authority (the exchanges are described
 * in EnrollmentProtocol):
 *  - a provisional chain (new key, self-signed certificate) is made from a registration
 *    office's request file and kept in the store under the password given;
 *  - its certification request goes to the authority with the subscriber's web account;
 *  - the authority's answer is looked up, and accepted with the key's password: the issued
 *    chain then takes the provisional chain's file, replaced in one rename;
 *  - an issued chain is renewed by a new key whose request is signed with the current key.
 * Nothing reaches the store before the step that needs it succeeded.
 */
public class CertificateStoreEnrollmentService {
    private final StoreFolder store;

    /** store: the local store folder that new chains go to; null for a store that takes none. */
    public CertificateStoreEnrollmentService(StoreFolder store) {
        this.store = store;
    }

    /**
     * A new key and its provisional chain for an old-format request file at requestPath,
     * unlocked with unlockKey: firstKey true makes the request's first key, false its second.
     */
    public SelfSignedCertificateChain createSelfSignedCertificateChain(String requestPath, String unlockKey,
            String keyPassword, boolean firstKey) throws FileNotFoundException, IOException, BadFormatException {
        return create(requestPath, unlockKey, keyPassword,
                firstKey ? EnrollmentProtocol.KIND_FIRST : EnrollmentProtocol.KIND_SECOND);
    }

    /** As above for a new-format request; kind 0 exportable, 1 qualified, 2 catcertn4. */
    public SelfSignedCertificateChain createSelfSignedCertificateChain(String requestPath, String unlockKey,
            String keyPassword, int kind) throws FileNotFoundException, IOException, BadFormatException {
        if (kind < EnrollmentProtocol.KIND_EXPORTABLE || kind > EnrollmentProtocol.KIND_CATCERTN4) {
            throw new BadFormatException("unknown kind of key: " + kind);
        }
        return create(requestPath, unlockKey, keyPassword, kind);
    }

    private SelfSignedCertificateChain create(String requestPath, String unlockKey, String keyPassword, int kind)
            throws FileNotFoundException, IOException, BadFormatException {
        if (store == null) throw new IOException("this store takes no new chains");
        RequestDescription d = RequestFile.open(requestPath, unlockKey, EngineSettings.load());
        if (!d.allows(kind)) {
            throw new BadFormatException("the request " + d.reference + " does not ask for a key of kind " + kind);
        }
        Map<String, String> ext = new LinkedHashMap<>();
        ext.put(EnrollmentProtocol.OID_REQUEST_REFERENCE, d.reference);
        ext.put(EnrollmentProtocol.OID_REQUEST_KIND, Integer.toString(kind));
        if (kind == EnrollmentProtocol.KIND_QUALIFIED || kind == EnrollmentProtocol.KIND_CATCERTN4) {
            ext.put(EnrollmentProtocol.OID_QUALIFIED, "");
        }
        KeyPair pair = ProvisionalChains.newKeyPair("RSA");
        X509Certificate cert = ProvisionalChains.selfSigned(pair, subjectOf(d), ext);
        return ProvisionalChains.store(store, pair.getPrivate(), cert, chars(keyPassword));
    }

    static X500Name subjectOf(RequestDescription d) {
        X500NameBuilder n = new X500NameBuilder(BCStyle.INSTANCE);
        ASN1ObjectIdentifier[] oids = {BCStyle.O, BCStyle.SERIALNUMBER, BCStyle.SURNAME, BCStyle.GIVENNAME, BCStyle.CN};
        for (int i = 0; i < oids.length; i++) {
            String v = d.subject(EnrollmentProtocol.SUBJECT_ATTRS[i]);
            if (v != null) n.addRDN(oids[i], v);
        }
        return n.build();
    }

    /**
     * Posts the chain's certification request (PKCS#10 signed by its key, opened with
     * keyPassword) with the request's reference and the subscriber's web account: password
     * and three questions with their answers. The request as sent (PEM, no account data) is
     * left in workPath when one is named.
     */
    public void sendCertificationRequestToCA(SelfSignedCertificateChain chain, String keyPassword, String workPath,
            String webPassword, String question1, String answer1, String question2, String answer2,
            String question3, String answer3) throws UnrecoverableKeyException, IOException, RemoteSevereException {
        if (chain == null) throw new IOException("no chain");
        X509Certificate cert = chain.getMainCertificate();
        PrivateKey key = chain.getPrivateKey(chars(keyPassword));
        String reference = CertificateUtil.getExtensionForOIDAsString(cert, EnrollmentProtocol.OID_REQUEST_REFERENCE);
        String kind = CertificateUtil.getExtensionForOIDAsString(cert, EnrollmentProtocol.OID_REQUEST_KIND);
        if (reference == null || kind == null) throw new IOException("the chain was not made from a request file");
        byte[] csr = CertificationRequests.create(
                X500Name.getInstance(cert.getSubjectX500Principal().getEncoded()), new KeyPair(cert.getPublicKey(), key));
        if (workPath != null && !workPath.isEmpty()) {
            StoreFolder.replace(Paths.get(workPath).toAbsolutePath(), pem("CERTIFICATE REQUEST", csr));
        }
        Map<String, String> form = new LinkedHashMap<>();
        form.put(EnrollmentProtocol.FIELD_REFERENCE, reference);
        form.put(EnrollmentProtocol.FIELD_KIND, kind);
        form.put(EnrollmentProtocol.FIELD_CSR, Base64.getEncoder().encodeToString(csr));
        form.put(EnrollmentProtocol.FIELD_PASSWORD, webPassword);
        String[][] qa = {{question1, answer1}, {question2, answer2}, {question3, answer3}};
        for (int i = 0; i < qa.length; i++) {
            form.put(EnrollmentProtocol.FIELD_QUESTION + (i + 1), qa[i][0]);
            form.put(EnrollmentProtocol.FIELD_ANSWER + (i + 1), qa[i][1]);
        }
        new AuthorityClient(EngineSettings.load()).postForm(EngineSettings.ENROLLMENT_REQUEST_URL, form);
    }

    /**
     * The authority's answer for a chain of the store, or null while it has not answered.
     * For a provisional chain: the chain issued for its key. For an issued chain: a renewed
     * chain waiting for a key of this store, else the chain as it is now. The answer must
     * build to one of our trust anchors.
     */
    public TemporalPrivateKeyCertificateChain lookForCertificationResponseInCA(PrivateKeyCertificateChain chain)
            throws IOException, RemoteSevereException, BadFormatException {
        if (chain == null || chain.getMainCertificate() == null) throw new IOException("no chain");
        X509Certificate current = chain.getMainCertificate();
        EngineSettings settings = EngineSettings.load();
        Map<String, String> form = new LinkedHashMap<>();
        try {
            form.put(EnrollmentProtocol.FIELD_CERTIFICATE, Base64.getEncoder().encodeToString(current.getEncoded()));
        } catch (java.security.cert.CertificateEncodingException e) {
            throw new BadFormatException("the chain's certificate cannot be encoded", e);
        }
        AuthorityClient.Reply reply = new AuthorityClient(settings).postForm(EngineSettings.ENROLLMENT_LOOKUP_URL, form);
        if (reply.empty()) return null;
        X509Certificate[] answer = parseChain(reply.body);
        List<X509Certificate> rest = new ArrayList<>(Arrays.asList(answer).subList(1, answer.length));
        if (!TrustAnchors.load(settings.trustFolder()).validates(answer[0], rest, new Date())) {
            throw new BadFormatException("the authority's answer does not build to a trust anchor");
        }
        PublicKey issuedKey = answer[0].getPublicKey();
        if (issuedKey.equals(current.getPublicKey())) {
            return new TemporalPrivateKeyCertificateChain(answer, chain.getKeySource());
        }
        Path holder = keyHolder(issuedKey);
        if (holder == null || holdsCertificate(holder, answer[0])) {
            // Renewed for a key this store does not hold, or already accepted: nothing new here.
            return new TemporalPrivateKeyCertificateChain(chain.getMainCertificateChain(), chain.getKeySource());
        }
        return new TemporalPrivateKeyCertificateChain(answer, new Pkcs12FileSource(holder));
    }

    private static X509Certificate[] parseChain(byte[] pemChain) throws BadFormatException {
        List<X509Certificate> certs = new ArrayList<>();
        try {
            for (Certificate c : CertificateFactory.getInstance("X.509").generateCertificates(new ByteArrayInputStream(pemChain))) {
                if (c instanceof X509Certificate) certs.add((X509Certificate) c);
            }
        } catch (Exception e) {
            throw new BadFormatException("the authority's answer is not a certificate chain: " + e.getMessage(), e);
        }
        if (certs.isEmpty()) throw new BadFormatException("the authority's answer holds no certificate");
        return ChainOrder.fromLeaf(certs.get(0), certs);
    }

    /** The store file whose chain's certificate carries this public key. */
    private Path keyHolder(PublicKey key) throws IOException {
        if (store == null) return null;
        for (Path p : store.files()) {
            X509Certificate main = mainCertificate(p);
            if (main != null && main.getPublicKey().equals(key)) return p;
        }
        return null;
    }

    private static boolean holdsCertificate(Path file, X509Certificate cert) throws IOException {
        return cert.equals(mainCertificate(file));
    }

    private static X509Certificate mainCertificate(Path file) throws IOException {
        try {
            Pkcs12Content c = Pkcs12Codec.read(Pkcs12FileSource.readBytes(file), null);
            return c.chain.length > 0 ? c.chain[0] : null;
        } catch (BadFormatException | UnrecoverableKeyException e) {
            // unreadable files are not ours to judge here
            return null;
        }
    }

    /**
     * Puts the answer in the store in place of the chain whose file holds its key: the
     * password must open that key and the key must be the certificate's, else
     * UnrecoverableKeyException and nothing changes. The new file is written beside the old
     * one and renamed over it, so the store holds one or the other, never neither.
     */
    public PrivateKeyCertificateChain acceptTemporalPrivateKeyCertificateChain(TemporalPrivateKeyCertificateChain chain,
            String password) throws UnrecoverableKeyException, IOException {
        if (chain == null || chain.getKeySource() == null || chain.getKeySource().file() == null) {
            throw new IOException("the answer names no key of the store");
        }
        Path file = chain.getKeySource().file();
        char[] pw = chars(password);
        PrivateKey key = chain.getPrivateKey(pw);
        X509Certificate[] issued = chain.getMainCertificateChain();
        StoreFolder.replace(file, Pkcs12Codec.write(key, issued, pw, null));
        UnlockedKeys.forget(file);
        return new PrivateKeyCertificateChain(issued, new Pkcs12FileSource(file));
    }

    /** A renewal asking for a pseudonym certificate. */
    public SelfSignedCertificateChain renewCertificateChain(PrivateKeyCertificateChain chain, char[] currentPassword,
            char[] newPassword, String[] documents, String pseudonym)
            throws RemoteSevereException, IOException, UnrecoverableKeyException {
        if (pseudonym == null || pseudonym.isEmpty()) throw new IOException("no pseudonym");
        return renew(chain, currentPassword, newPassword, documents, pseudonym, null);
    }

    /** A renewal request of the given type. */
    public SelfSignedCertificateChain renewCertificateChain(PrivateKeyCertificateChain chain, char[] currentPassword,
            char[] newPassword, String[] documents, int requestType)
            throws RemoteSevereException, IOException, UnrecoverableKeyException {
        return renew(chain, currentPassword, newPassword, documents, null, requestType);
    }

    /**
     * The current password must open the current key (UnrecoverableKeyException otherwise).
     * The new key's provisional chain, locked by the new password, joins the store only after
     * the authority accepted the request.
     */
    private SelfSignedCertificateChain renew(PrivateKeyCertificateChain chain, char[] currentPassword,
            char[] newPassword, String[] documents, String pseudonym, Integer requestType)
            throws RemoteSevereException, IOException, UnrecoverableKeyException {
        if (chain == null || chain.getMainCertificate() == null) throw new IOException("no chain");
        if (store == null) throw new IOException("this store takes no new chains");
        PrivateKey currentKey = chain.getPrivateKey(currentPassword == null ? new char[0] : currentPassword);
        X509Certificate current = chain.getMainCertificate();
        if (ChainOrder.isSelfIssued(current)) throw new IOException("a provisional chain cannot be renewed");
        X500Name subject = X500Name.getInstance(current.getSubjectX500Principal().getEncoded());
        KeyPair pair = ProvisionalChains.newKeyPair(currentKey.getAlgorithm());
        byte[] csr = CertificationRequests.create(subject, pair);
        byte[] message = RenewalMessage.sign(RenewalMessage.content(csr, pseudonym, requestType, documents),
                currentKey, chain.getMainCertificateChain());
        new AuthorityClient(EngineSettings.load()).post(EngineSettings.ENROLLMENT_RENEWAL_URL,
                "application/pkcs7-mime; smime-type=signed-data", message);
        Map<String, String> ext = new LinkedHashMap<>();
        if (CertificateUtil.getExtensionForOIDAsString(current, EnrollmentProtocol.OID_QUALIFIED) != null) {
            ext.put(EnrollmentProtocol.OID_QUALIFIED, "");
        }
        X509Certificate cert = ProvisionalChains.selfSigned(pair, subject, ext);
        return ProvisionalChains.store(store, pair.getPrivate(), cert, newPassword == null ? new char[0] : newPassword);
    }

    private static byte[] pem(String type, byte[] der) {
        String b64 = Base64.getMimeEncoder(64, new byte[] {'\n'}).encodeToString(der);
        return ("-----BEGIN " + type + "-----\n" + b64 + "\n-----END " + type + "-----\n")
                .getBytes(java.nio.charset.StandardCharsets.US_ASCII);
    }

    private static char[] chars(String s) {
        return s == null ? new char[0] : s.toCharArray();
    }
}
