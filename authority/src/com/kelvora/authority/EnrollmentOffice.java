package com.kelvora.authority;

import com.kelvora.crypto.certificate.enrollment.EnrollmentProtocol;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.PublicKey;
import java.security.cert.X509Certificate;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.Base64;
import java.util.Collection;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import org.bouncycastle.asn1.ASN1Encodable;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.DERNull;
import org.bouncycastle.asn1.DERUTF8String;
import org.bouncycastle.asn1.x500.AttributeTypeAndValue;
import org.bouncycastle.asn1.x500.RDN;
import org.bouncycastle.asn1.x500.X500Name;
import org.bouncycastle.asn1.x500.X500NameBuilder;
import org.bouncycastle.asn1.x500.style.BCStyle;
import org.bouncycastle.asn1.ASN1String;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.cms.SignerInformation;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;
import org.bouncycastle.operator.jcajce.JcaContentVerifierProviderBuilder;
import org.bouncycastle.pkcs.PKCS10CertificationRequest;
import org.bouncycastle.pkcs.jcajce.JcaPKCS10CertificationRequest;

/**
 * The authority's enrolment office. It takes certification requests made from request files
 * of its registration office and renewal requests signed by its subscribers' current keys,
 * keeps them pending until an administrator issues them, and answers look-ups.
 *
 * A request is refused (Refusal, with the reason the subscriber sees) when its reference is
 * unknown or does not allow that kind of key, when the kind was already requested, when its
 * PKCS#10 signature does not verify or its subject differs from the reference's. A renewal
 * is refused unless it is signed by the key of a certificate this authority issued, valid
 * and not revoked, and its request is signed by a new key.
 */
final class EnrollmentOffice {
    /** A request refused for a reason the subscriber may read. */
    static final class Refusal extends Exception {
        final int status;

        Refusal(int status, String message) {
            super(message);
            this.status = status;
        }
    }

    private static final int VALID_DAYS = 365;

    private final CertificationAuthority authority;
    private final EnrollmentRecords records;

    EnrollmentOffice(CertificationAuthority authority) {
        this.authority = authority;
        this.records = new EnrollmentRecords(authority.dataFolder());
    }

    /** The request's id: the first 32 hexadecimal digits of SHA-256 over the public key's encoding. */
    static String idOf(PublicKey key) throws Exception {
        byte[] h = MessageDigest.getInstance("SHA-256").digest(key.getEncoded());
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < 16; i++) b.append(String.format("%02x", h[i] & 0xff));
        return b.toString();
    }

    synchronized String acceptRequest(Map<String, String> form) throws Exception {
        String reference = form.get(EnrollmentProtocol.FIELD_REFERENCE);
        Properties ref = records.reference(reference);
        if (ref == null) throw new Refusal(403, "unknown request reference");
        int kind;
        try {
            kind = Integer.parseInt(form.getOrDefault(EnrollmentProtocol.FIELD_KIND, ""));
        } catch (NumberFormatException e) {
            throw new Refusal(400, "no kind of key");
        }
        if (!allows(ref, kind)) throw new Refusal(403, "the request " + reference + " does not allow a key of kind " + kind);
        String password = form.getOrDefault(EnrollmentProtocol.FIELD_PASSWORD, "");
        if (password.isEmpty()) throw new Refusal(400, "the web account needs a password");
        JcaPKCS10CertificationRequest csr = csr(form.get(EnrollmentProtocol.FIELD_CSR));
        for (String field : EnrollmentProtocol.SUBJECT_ATTRS) {
            String expected = ref.getProperty(field);
            String got = attribute(csr.getSubject(), oidOf(field));
            if (expected == null ? got != null : !expected.equals(got)) {
                throw new Refusal(403, "the request's subject differs from the reference's (" + field + ")");
            }
        }
        for (String id : records.requestIds()) {
            Properties other = records.request(id);
            if (reference.equals(other.getProperty("reference")) && Integer.toString(kind).equals(other.getProperty("kind"))) {
                throw new Refusal(409, "a key of kind " + kind + " was already requested for " + reference);
            }
        }
        String id = idOf(keyOf(csr));
        if (records.request(id) != null) throw new Refusal(409, "this key was already requested");
        Properties r = new Properties();
        r.setProperty("type", "new");
        r.setProperty("state", "pending");
        r.setProperty("reference", reference);
        r.setProperty("kind", Integer.toString(kind));
        r.setProperty("csr", Base64.getEncoder().encodeToString(csr.getEncoded()));
        r.setProperty("account.user", ref.getProperty("user", ""));
        r.setProperty("account.password", AccountSecret.hash(password));
        for (int i = 1; i <= 3; i++) {
            r.setProperty("question" + i, form.getOrDefault(EnrollmentProtocol.FIELD_QUESTION + i, ""));
            r.setProperty("answer" + i, AccountSecret.hash(form.getOrDefault(EnrollmentProtocol.FIELD_ANSWER + i, "")));
        }
        records.saveRequest(id, r);
        return id;
    }

    private static boolean allows(Properties ref, int kind) {
        if ("old".equals(ref.getProperty("format"))) {
            return kind == EnrollmentProtocol.KIND_FIRST || kind == EnrollmentProtocol.KIND_SECOND;
        }
        String flag = EnrollmentProtocol.flagOf(kind);
        return flag != null && "1".equals(ref.getProperty(flag));
    }

    synchronized String acceptRenewal(byte[] der) throws Exception {
        CMSSignedData sd;
        try {
            sd = new CMSSignedData(der);
        } catch (Exception e) {
            throw new Refusal(400, "not a signed renewal request");
        }
        if (sd.getSignedContent() == null) throw new Refusal(400, "the renewal request carries no content");
        X509Certificate signer = verifiedSigner(sd);
        if (signer == null) throw new Refusal(403, "the renewal request is not signed by the key of its certificate");
        String why = standing(signer);
        if (why != null) throw new Refusal(403, why);
        Properties content = new Properties();
        content.load(new java.io.StringReader(new String((byte[]) sd.getSignedContent().getContent(), StandardCharsets.UTF_8)));
        JcaPKCS10CertificationRequest csr = csr(content.getProperty(EnrollmentProtocol.FIELD_CSR));
        if (keyOf(csr).equals(signer.getPublicKey())) throw new Refusal(403, "a renewal needs a new key");
        String pseudonym = content.getProperty(EnrollmentProtocol.FIELD_PSEUDONYM);
        String type = content.getProperty(EnrollmentProtocol.FIELD_TYPE);
        if ((pseudonym == null || pseudonym.isEmpty()) && type == null) throw new Refusal(400, "neither type nor pseudonym");
        String id = idOf(keyOf(csr));
        if (records.request(id) != null) throw new Refusal(409, "this key was already requested");
        int documents;
        try {
            documents = Integer.parseInt(content.getProperty(EnrollmentProtocol.FIELD_DOCUMENTS, "0"));
        } catch (NumberFormatException e) {
            throw new Refusal(400, "bad document count");
        }
        for (int i = 0; i < documents; i++) {
            String data = content.getProperty(EnrollmentProtocol.FIELD_DOCUMENT + i + ".data");
            if (data == null) throw new Refusal(400, "document " + i + " missing");
            records.saveDocument(id, i, Base64.getDecoder().decode(data));
        }
        Properties r = new Properties();
        r.setProperty("type", "renewal");
        r.setProperty("state", "pending");
        r.setProperty("previous", signer.getSerialNumber().toString(16));
        r.setProperty("previous.certificate", Base64.getEncoder().encodeToString(signer.getEncoded()));
        r.setProperty("csr", Base64.getEncoder().encodeToString(csr.getEncoded()));
        if (pseudonym != null) r.setProperty("pseudonym", pseudonym);
        if (type != null) r.setProperty("requestType", type);
        r.setProperty("documents", Integer.toString(documents));
        for (int i = 0; i < documents; i++) {
            r.setProperty("document." + i + ".name", content.getProperty(EnrollmentProtocol.FIELD_DOCUMENT + i + ".name", ""));
        }
        records.saveRequest(id, r);
        return id;
    }

    /** The certificate of a signer whose signature verifies with that certificate's key, or null. */
    static X509Certificate verifiedSigner(CMSSignedData sd) throws Exception {
        JcaX509CertificateConverter conv = new JcaX509CertificateConverter();
        for (SignerInformation si : sd.getSignerInfos().getSigners()) {
            @SuppressWarnings("unchecked")
            Collection<X509CertificateHolder> match = sd.getCertificates().getMatches(si.getSID());
            for (X509CertificateHolder h : match) {
                X509Certificate cert = conv.getCertificate(h);
                try {
                    if (si.verify(new JcaSimpleSignerInfoVerifierBuilder().build(cert))) return cert;
                } catch (Exception e) {
                    // a signature that does not verify: try the next
                }
            }
        }
        return null;
    }

    /** Why a subscriber's certificate cannot speak for its holder now, or null when it can. */
    String standing(X509Certificate cert) throws Exception {
        if (!authority.issuedHere(cert)) return "the certificate was not issued by this authority";
        if (authority.registry().revocation(cert.getSerialNumber()) != null) return "the certificate is revoked";
        try {
            cert.checkValidity();
        } catch (Exception e) {
            return "the certificate is not valid now";
        }
        return null;
    }

    /** The pending requests: "ID TYPE REFERENCE-or-PREVIOUS-SERIAL" lines. */
    synchronized List<String> pending() throws Exception {
        List<String> out = new ArrayList<>();
        for (String id : records.requestIds()) {
            Properties r = records.request(id);
            if (!"pending".equals(r.getProperty("state"))) continue;
            out.add(id + " " + r.getProperty("type") + " " + r.getProperty("reference", r.getProperty("previous", "")));
        }
        return out;
    }

    /**
     * Issues the pending requests selected by id or reference (all when both are null);
     * answers "ID SERIAL" for each one issued.
     */
    synchronized List<String> issue(String onlyId, String onlyReference) throws Exception {
        List<String> out = new ArrayList<>();
        for (String id : records.requestIds()) {
            Properties r = records.request(id);
            if (!"pending".equals(r.getProperty("state"))) continue;
            if (onlyId != null && !onlyId.equals(id)) continue;
            if (onlyReference != null && !onlyReference.equals(r.getProperty("reference"))) continue;
            X509Certificate[] chain = "renewal".equals(r.getProperty("type")) ? issueRenewal(r) : issueNew(r);
            r.setProperty("state", "issued");
            r.setProperty("serial", chain[0].getSerialNumber().toString(16));
            r.setProperty("certificate", Base64.getEncoder().encodeToString(chain[0].getEncoded()));
            records.saveRequest(id, r);
            if ("renewal".equals(r.getProperty("type"))) records.saveRenewal(r.getProperty("previous"), id);
            out.add(id + " " + chain[0].getSerialNumber().toString(16));
        }
        if ((onlyId != null || onlyReference != null) && out.isEmpty()) {
            throw new IllegalArgumentException("no pending request matches");
        }
        return out;
    }

    private X509Certificate[] issueNew(Properties r) throws Exception {
        Properties ref = records.reference(r.getProperty("reference"));
        X500NameBuilder n = new X500NameBuilder(BCStyle.INSTANCE);
        for (String field : EnrollmentProtocol.SUBJECT_ATTRS) {
            String v = ref.getProperty(field);
            if (v != null && !v.isEmpty()) n.addRDN(oidOf(field), v);
        }
        int kind = Integer.parseInt(r.getProperty("kind"));
        Map<ASN1ObjectIdentifier, ASN1Encodable> ext = new LinkedHashMap<>();
        ext.put(new ASN1ObjectIdentifier(EnrollmentProtocol.OID_CERTIFICATE_ID),
                new DERUTF8String(r.getProperty("reference") + "-" + kind));
        if (kind == EnrollmentProtocol.KIND_QUALIFIED || kind == EnrollmentProtocol.KIND_CATCERTN4) {
            ext.put(new ASN1ObjectIdentifier(EnrollmentProtocol.OID_QUALIFIED), DERNull.INSTANCE);
        }
        return certify(n.build(), r, ext);
    }

    /** Same subject (plus the pseudonym asked for) and the same extensions of ours as before. */
    private X509Certificate[] issueRenewal(Properties r) throws Exception {
        X509Certificate previous = (X509Certificate) java.security.cert.CertificateFactory.getInstance("X.509")
                .generateCertificate(new java.io.ByteArrayInputStream(Base64.getDecoder().decode(r.getProperty("previous.certificate"))));
        X500Name subject = X500Name.getInstance(previous.getSubjectX500Principal().getEncoded());
        String pseudonym = r.getProperty("pseudonym");
        if (pseudonym != null && !pseudonym.isEmpty()) {
            X500NameBuilder n = new X500NameBuilder(BCStyle.INSTANCE);
            for (RDN rdn : subject.getRDNs()) n.addMultiValuedRDN(rdn.getTypesAndValues());
            n.addRDN(BCStyle.PSEUDONYM, pseudonym);
            subject = n.build();
        }
        Map<ASN1ObjectIdentifier, ASN1Encodable> ext = new LinkedHashMap<>();
        if (previous.getNonCriticalExtensionOIDs() != null) {
            for (String oid : previous.getNonCriticalExtensionOIDs()) {
                if (!oid.startsWith("1.3.6.1.4.1.18332.")) continue;
                byte[] wrapped = previous.getExtensionValue(oid);
                ext.put(new ASN1ObjectIdentifier(oid), ASN1Primitive.fromByteArray(ASN1OctetString.getInstance(wrapped).getOctets()));
            }
        }
        return certify(subject, r, ext);
    }

    private X509Certificate[] certify(X500Name subject, Properties r, Map<ASN1ObjectIdentifier, ASN1Encodable> ext)
            throws Exception {
        JcaPKCS10CertificationRequest csr = new JcaPKCS10CertificationRequest(Base64.getDecoder().decode(r.getProperty("csr")));
        Instant now = Instant.now().truncatedTo(ChronoUnit.SECONDS);
        return authority.certify(subject, keyOf(csr), ext, now.minus(5, ChronoUnit.MINUTES),
                now.plus(VALID_DAYS, ChronoUnit.DAYS));
    }

    /**
     * The chain to answer for a certificate, null while its request is pending; a Refusal 404
     * for a certificate the office knows nothing of.
     */
    synchronized X509Certificate[] lookup(X509Certificate cert) throws Exception {
        if (cert.getSubjectX500Principal().equals(cert.getIssuerX500Principal())) {
            Properties r = records.request(idOf(cert.getPublicKey()));
            if (r == null) throw new Refusal(404, "no request for this key");
            if (!"issued".equals(r.getProperty("state"))) return null;
            return chainOf(r);
        }
        if (!authority.issuedHere(cert)) throw new Refusal(404, "not a certificate of this authority");
        String renewal = records.renewalOf(cert.getSerialNumber().toString(16));
        if (renewal != null) {
            Properties r = records.request(renewal);
            if (r != null && "issued".equals(r.getProperty("state"))) return chainOf(r);
        }
        return new X509Certificate[] {cert, authority.issuingCertificate(), authority.root()};
    }

    private X509Certificate[] chainOf(Properties r) throws Exception {
        X509Certificate issued = (X509Certificate) java.security.cert.CertificateFactory.getInstance("X.509")
                .generateCertificate(new java.io.ByteArrayInputStream(Base64.getDecoder().decode(r.getProperty("certificate"))));
        return new X509Certificate[] {issued, authority.issuingCertificate(), authority.root()};
    }

    private static JcaPKCS10CertificationRequest csr(String b64) throws Refusal {
        try {
            JcaPKCS10CertificationRequest csr = new JcaPKCS10CertificationRequest(Base64.getDecoder().decode(b64 == null ? "" : b64));
            if (!csr.isSignatureValid(new JcaContentVerifierProviderBuilder().build(keyOf(csr)))) {
                throw new Refusal(403, "the certification request is not signed by its key");
            }
            return csr;
        } catch (Refusal e) {
            throw e;
        } catch (Exception e) {
            throw new Refusal(400, "not a certification request (" + e.getMessage() + ")");
        }
    }

    /** The request's key; the JDK's key factories know EC keys by name, not by OID. */
    private static PublicKey keyOf(JcaPKCS10CertificationRequest csr) throws Exception {
        return new org.bouncycastle.openssl.jcajce.JcaPEMKeyConverter().getPublicKey(csr.getSubjectPublicKeyInfo());
    }

    static ASN1ObjectIdentifier oidOf(String field) {
        switch (field) {
            case "o": return BCStyle.O;
            case "serialNumber": return BCStyle.SERIALNUMBER;
            case "surname": return BCStyle.SURNAME;
            case "givenName": return BCStyle.GIVENNAME;
            case "cn": return BCStyle.CN;
            default: throw new IllegalArgumentException(field);
        }
    }

    private static String attribute(X500Name name, ASN1ObjectIdentifier type) {
        for (RDN rdn : name.getRDNs()) {
            for (AttributeTypeAndValue tv : rdn.getTypesAndValues()) {
                if (tv.getType().equals(type)) {
                    return tv.getValue() instanceof ASN1String ? ((ASN1String) tv.getValue()).getString() : null;
                }
            }
        }
        return null;
    }
}
