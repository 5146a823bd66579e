package com.kelvora.crypto.certificate.enrollment;

/**
 * What the engine and the certification authority agree on for enrolment.
 *
 * Request file (".sig", made by the registration office): a password envelope (see
 * utils.CipherUtils) around a CMS SignedData with encapsulated content, the DER body of an
 * S/MIME signed-data message (RFC 8551 3.5.2) signed by the office. Its content is the request
 * description, an XML document whose root element carries the attributes below: the three
 * key flags ("1" asks for that key; an old-format description has none of them), the
 * request's reference and the subject fields of the future certificate.
 *
 * Kinds of key: 0 exportable, 1 qualified, 2 catcertn4 (new format, one per flag);
 * 3 and 4 the first and second key of an old-format request.
 *
 * Provisional certificates carry the request's reference and the kind as non-critical
 * UTF8String extensions, so the request can be sent later from the store alone.
 *
 * Exchanges (HTTPS, or HTTP on a loopback test authority), forms in
 * application/x-www-form-urlencoded:
 *   request  form: reference, kind, csr (PKCS#10, Base64 DER), password, question1..3,
 *            answer1..3. 200 accepted; 4xx refused with a reason in the text.
 *   lookup   form: certificate (Base64 DER of the chain's main certificate). 204 no answer
 *            yet; 200 the chain in PEM, end entity first; 404 unknown to the authority.
 *   renewal  body: CMS SignedData (DER, application/pkcs7-mime) signed with the current key,
 *            whose content is a renewal message in java.util.Properties text (UTF-8): csr,
 *            type or pseudonym, documents, document.N.name, document.N.data (Base64).
 *            200 accepted; 4xx refused.
 */
public final class EnrollmentProtocol {
    private EnrollmentProtocol() {}

    public static final String ROOT_ELEMENT = "peticion";
    public static final String ATTR_QUALIFIED = "qualified";
    public static final String ATTR_EXPORTABLE = "exportable";
    public static final String ATTR_CATCERTN4 = "catcertn4";
    public static final String ATTR_REFERENCE = "reference";
    /** Subject attributes of the description, in the order a subject name is built. */
    public static final String[] SUBJECT_ATTRS = {"o", "serialNumber", "surname", "givenName", "cn"};

    public static final int KIND_EXPORTABLE = 0;
    public static final int KIND_QUALIFIED = 1;
    public static final int KIND_CATCERTN4 = 2;
    public static final int KIND_FIRST = 3;
    public static final int KIND_SECOND = 4;

    /** The flag attribute that allows a new-format kind. */
    public static String flagOf(int kind) {
        switch (kind) {
            case KIND_EXPORTABLE: return ATTR_EXPORTABLE;
            case KIND_QUALIFIED: return ATTR_QUALIFIED;
            case KIND_CATCERTN4: return ATTR_CATCERTN4;
            default: return null;
        }
    }

    /** Extensions of a provisional certificate. */
    public static final String OID_REQUEST_REFERENCE = "1.3.6.1.4.1.18332.60.1";
    public static final String OID_REQUEST_KIND = "1.3.6.1.4.1.18332.60.2";
    /** Marks a qualified certificate. */
    public static final String OID_QUALIFIED = "1.3.6.1.4.1.18332.40";
    /** The certificate identifier, kept across renewals. */
    public static final String OID_CERTIFICATE_ID = "1.3.6.1.4.1.18332.19";

    public static final String FIELD_REFERENCE = "reference";
    public static final String FIELD_KIND = "kind";
    public static final String FIELD_CSR = "csr";
    public static final String FIELD_PASSWORD = "password";
    public static final String FIELD_QUESTION = "question";
    public static final String FIELD_ANSWER = "answer";
    public static final String FIELD_CERTIFICATE = "certificate";
    public static final String FIELD_TYPE = "type";
    public static final String FIELD_PSEUDONYM = "pseudonym";
    public static final String FIELD_DOCUMENTS = "documents";
    public static final String FIELD_DOCUMENT = "document.";

    /** A renewal's supporting document is at most this large. */
    public static final int MAX_DOCUMENT = 8 << 20;
}
