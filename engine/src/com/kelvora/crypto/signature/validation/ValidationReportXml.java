package com.kelvora.crypto.signature.validation;

import java.io.IOException;
import java.io.OutputStream;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.security.cert.CertificateEncodingException;
import java.security.cert.X509Certificate;
import java.time.Instant;
import java.util.Base64;
import java.util.Date;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import org.w3c.dom.Document;
import org.w3c.dom.Element;

/**
 * The validation report in the structure of ETSI TS 119 102-2 (namespace
 * http://uri.etsi.org/19102/v1.2.1#, prefix vr; ds is XML-DSig). Written, in this order:
 *
 * vr:ValidationReport
 *   vr:SignatureValidationReport            one per signature; one alone for a file without any
 *     vr:SignatureIdentifier id="S-n"        (not for a file without signatures)
 *       vr:DigestAlgAndValue                 SHA-256 of the signature value
 *       ds:SignatureValue                    Base64
 *       vr:HashOnly, vr:DocHashOnly          false
 *     vr:ValidationTimeInfo
 *       vr:ValidationTime                    when the validation ran (xs:dateTime, UTC)
 *       vr:BestSignatureTime                 the time stamp's time (TypeOfProof validation,
 *         vr:POETime, vr:TypeOfProof, vr:POEObject   POEObject naming the token), else the validation time
 *     vr:SignersDocument                     the signed content's SHA-256, when available
 *       vr:DigestAlgAndValue (ds:DigestMethod, ds:DigestValue)
 *     vr:SignatureAttributes
 *       vr:SigningTime Signed="true" / vr:Time            the time the signer claims
 *       vr:SigningCertificate Signed="true" / vr:AttributeObject VOReference
 *       vr:SignatureTimeStamp Signed="false" / vr:AttributeObject, vr:TimeStampValue
 *     vr:SignerInformation / vr:SignerCertificate VOReference, vr:Signer (common name)
 *     vr:SignatureValidationProcess / vr:SignatureValidationProcessID   ...:Basic, or ...:LTVM with a time stamp
 *     vr:SignatureValidationStatus
 *       vr:MainIndication                    urn:etsi:019102:mainindication:total-passed|total-failed|indeterminate
 *       vr:SubIndication                     urn:etsi:019102:subindication:NAME (absent for total-passed)
 *       vr:AssociatedValidationReportData
 *         vr:CertificateChain                vr:SigningCertificate, vr:IntermediateCertificate*, vr:TrustAnchor (VOReference)
 *         vr:RevocationStatusInformation     vr:ValidationObjectId, vr:RevocationTime, vr:RevocationReason
 *                                            (revoked certificates only)
 *         vr:AdditionalValidationReportData / vr:ReportData (vr:Type, vr:Value), Types:
 *           urn:kelvora:validation:reason:en, urn:kelvora:validation:reason:es   the reason in words
 *           urn:kelvora:validation:revocation:status   good|revoked|unknown|unavailable|unchecked
 *           urn:kelvora:validation:revocation:asked    when the status was asked
 * vr:SignatureValidationObjects
 *   vr:ValidationObject id="..."             every certificate used (ObjectType ...:certificate,
 *     vr:ObjectType, vr:ValidationObjectRepresentation / vr:direct (Base64 DER)
 *                                            id C- and SHA-256 hex), each time-stamp token (...:timestamp, T-n),
 *                                            the signed file (...:signedData, D-1, by DigestAlgAndValue) when known
 *
 * A program reads the verdict of signature n from SignatureValidationReport[n]'s
 * SignatureValidationStatus: MainIndication and SubIndication; Signer names who signed.
 */
public final class ValidationReportXml {
    public static final String NS = "http://uri.etsi.org/19102/v1.2.1#";
    public static final String DS = "http://www.w3.org/2000/09/xmldsig#";
    private static final String SHA256 = "http://www.w3.org/2001/04/xmlenc#sha256";
    private static final String OBJECT = "urn:etsi:019102:validationObject:";

    private final Document d;
    /** Validation objects by id, in the order first used. */
    private final Map<String, Element> objects = new LinkedHashMap<>();

    private ValidationReportXml(Document d) {
        this.d = d;
    }

    static void write(DocumentValidation v, OutputStream out) throws IOException {
        try {
            DocumentBuilderFactory f = DocumentBuilderFactory.newInstance();
            f.setNamespaceAware(true);
            ValidationReportXml x = new ValidationReportXml(f.newDocumentBuilder().newDocument());
            x.build(v);
            TransformerFactory tf = TransformerFactory.newInstance();
            tf.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
            Transformer t = tf.newTransformer();
            t.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
            t.setOutputProperty(OutputKeys.INDENT, "yes");
            t.setOutputProperty("{http://xml.apache.org/xslt}indent-amount", "1");
            t.transform(new DOMSource(x.d), new StreamResult(out));
            out.flush();
        } catch (IOException e) {
            throw e;
        } catch (Exception e) {
            throw new IOException("the validation report cannot be written: " + e.getMessage(), e);
        }
    }

    private void build(DocumentValidation v) throws Exception {
        Element root = d.createElementNS(NS, "vr:ValidationReport");
        root.setAttributeNS(XMLConstants.XMLNS_ATTRIBUTE_NS_URI, "xmlns:ds", DS);
        d.appendChild(root);
        String fileObject = null;
        if (v.fileDigest() != null) {
            fileObject = "D-1";
            Element o = object(fileObject, "signedData");
            Element rep = add(o, "ValidationObjectRepresentation");
            digest(rep, v.fileDigest());
        }
        if (v.notSigned() != null) {
            Element report = add(root, "SignatureValidationReport");
            Element time = add(report, "ValidationTimeInfo");
            text(add(time, "ValidationTime"), v.validationTime());
            Element status = add(report, "SignatureValidationStatus");
            add(status, "MainIndication").setTextContent(Indication.TOTAL_FAILED.uri());
            add(status, "SubIndication").setTextContent(SubIndication.FORMAT_FAILURE.uri());
            Element data = add(status, "AssociatedValidationReportData");
            if (fileObject != null) add(data, "RelatedValidationObject").setAttribute("VOReference", fileObject);
            Element more = add(data, "AdditionalValidationReportData");
            reportData(more, "reason:en", v.notSigned().text("en", null));
            reportData(more, "reason:es", v.notSigned().text("es", null));
        }
        int n = 1;
        for (SignatureValidation s : v.signatures()) signature(root, s, n++);
        if (!objects.isEmpty()) {
            Element list = add(root, "SignatureValidationObjects");
            for (Element o : objects.values()) list.appendChild(o);
        }
    }

    private void signature(Element root, SignatureValidation s, int n) throws Exception {
        Element report = add(root, "SignatureValidationReport");
        Element id = add(report, "SignatureIdentifier");
        id.setAttribute("id", "S-" + n);
        digest(id, sha256(s.signatureValue));
        id.appendChild(ds("SignatureValue", Base64.getEncoder().encodeToString(s.signatureValue)));
        add(id, "HashOnly").setTextContent("false");
        add(id, "DocHashOnly").setTextContent("false");

        String token = s.timestampToken == null ? null : "T-" + n;
        Element time = add(report, "ValidationTimeInfo");
        text(add(time, "ValidationTime"), s.validationTime);
        Element best = add(time, "BestSignatureTime");
        text(add(best, "POETime"), s.timestampTime != null ? s.timestampTime : s.validationTime);
        add(best, "TypeOfProof").setTextContent("urn:etsi:019102:poetype:validation");
        if (token != null) add(best, "POEObject").setAttribute("VOReference", token);

        if (s.contentDigest != null) digest(add(report, "SignersDocument"), s.contentDigest);

        String signerId = s.signerCertificate == null ? null : certificate(s.signerCertificate);
        Element attributes = add(report, "SignatureAttributes");
        if (s.signingTime != null) {
            Element st = add(attributes, "SigningTime");
            st.setAttribute("Signed", "true");
            text(add(st, "Time"), s.signingTime);
        }
        if (signerId != null) {
            Element sc = add(attributes, "SigningCertificate");
            sc.setAttribute("Signed", "true");
            add(sc, "AttributeObject").setAttribute("VOReference", signerId);
        }
        if (token != null) {
            Element o = object(token, "timestamp");
            add(add(o, "ValidationObjectRepresentation"), "direct")
                    .setTextContent(Base64.getEncoder().encodeToString(s.timestampToken));
            Element ts = add(attributes, "SignatureTimeStamp");
            ts.setAttribute("Signed", "false");
            add(ts, "AttributeObject").setAttribute("VOReference", token);
            if (s.timestampTime != null) text(add(ts, "TimeStampValue"), s.timestampTime);
        }

        Element signer = add(report, "SignerInformation");
        if (signerId != null) add(signer, "SignerCertificate").setAttribute("VOReference", signerId);
        add(signer, "Signer").setTextContent(s.signerName());

        add(add(report, "SignatureValidationProcess"), "SignatureValidationProcessID")
                .setTextContent("urn:etsi:019102:validationprocess:" + (token != null ? "LTVM" : "Basic"));

        Element status = add(report, "SignatureValidationStatus");
        add(status, "MainIndication").setTextContent(s.indication.uri());
        if (s.subIndication != null) add(status, "SubIndication").setTextContent(s.subIndication.uri());
        Element data = add(status, "AssociatedValidationReportData");
        if (s.chain.length > 0) {
            Element chain = add(data, "CertificateChain");
            for (int i = 0; i < s.chain.length; i++) {
                String kind = i == 0 ? "SigningCertificate"
                        : i == s.chain.length - 1 && selfIssued(s.chain[i]) ? "TrustAnchor" : "IntermediateCertificate";
                add(chain, kind).setAttribute("VOReference", certificate(s.chain[i]));
            }
        }
        if (s.revocation.state == Revocation.State.REVOKED && signerId != null) {
            Element r = add(data, "RevocationStatusInformation");
            add(r, "ValidationObjectId").setAttribute("VOReference", signerId);
            text(add(r, "RevocationTime"), s.revocation.revokedAt);
            if (s.revocation.reasonCode >= 0) {
                add(r, "RevocationReason").setTextContent(
                        "urn:etsi:019102:revocationReason:" + reasonName(s.revocation.reasonCode));
            }
        }
        Element more = add(data, "AdditionalValidationReportData");
        reportData(more, "reason:en", s.reason("en"));
        reportData(more, "reason:es", s.reason("es"));
        reportData(more, "revocation:status", s.revocation.word());
        if (s.revocation.askedAt != null) reportData(more, "revocation:asked", iso(s.revocation.askedAt));
    }

    /** RFC 5280 5.3.1 CRLReason names. */
    private static String reasonName(int code) {
        String[] names = {"unspecified", "keyCompromise", "cACompromise", "affiliationChanged", "superseded",
            "cessationOfOperation", "certificateHold", "unused", "removeFromCRL", "privilegeWithdrawn", "aACompromise"};
        return code < names.length ? names[code] : String.valueOf(code);
    }

    private static boolean selfIssued(X509Certificate c) {
        return c.getSubjectX500Principal().equals(c.getIssuerX500Principal());
    }

    /** The certificate's validation object; its id. */
    private String certificate(X509Certificate c) throws CertificateEncodingException {
        byte[] der = c.getEncoded();
        String id = "C-" + HexFormat.of().formatHex(sha256(der)).toUpperCase(java.util.Locale.ROOT);
        if (!objects.containsKey(id)) {
            Element o = object(id, "certificate");
            add(add(o, "ValidationObjectRepresentation"), "direct").setTextContent(Base64.getEncoder().encodeToString(der));
        }
        return id;
    }

    private Element object(String id, String type) {
        Element o = d.createElementNS(NS, "vr:ValidationObject");
        o.setAttribute("id", id);
        add(o, "ObjectType").setTextContent(OBJECT + type);
        objects.put(id, o);
        return o;
    }

    private void digest(Element parent, byte[] sha256) {
        Element dv = add(parent, "DigestAlgAndValue");
        Element method = d.createElementNS(DS, "ds:DigestMethod");
        method.setAttribute("Algorithm", SHA256);
        dv.appendChild(method);
        dv.appendChild(ds("DigestValue", Base64.getEncoder().encodeToString(sha256)));
    }

    private void reportData(Element parent, String type, String value) {
        Element r = add(parent, "ReportData");
        add(r, "Type").setTextContent("urn:kelvora:validation:" + type);
        add(r, "Value").setTextContent(value);
    }

    private Element ds(String name, String value) {
        Element e = d.createElementNS(DS, "ds:" + name);
        e.setTextContent(value);
        return e;
    }

    private Element add(Element parent, String name) {
        Element e = d.createElementNS(NS, "vr:" + name);
        parent.appendChild(e);
        return e;
    }

    private static void text(Element e, Date at) {
        e.setTextContent(iso(at));
    }

    /** xs:dateTime in UTC, to the second. */
    static String iso(Date at) {
        return Instant.ofEpochMilli(at.getTime()).truncatedTo(java.time.temporal.ChronoUnit.SECONDS).toString();
    }

    static byte[] sha256(byte[] bytes) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(bytes);
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }
}
