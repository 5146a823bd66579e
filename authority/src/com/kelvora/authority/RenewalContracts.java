package com.kelvora.authority;

import java.nio.charset.StandardCharsets;
import java.security.cert.X509Certificate;
import java.util.Base64;
import org.bouncycastle.cms.CMSSignedData;

/**
 * The renewal-contract service: a holder posts the renewal request document signed with the
 * certificate to renew (CMS SignedData with the document encapsulated; DER, or its Base64).
 * The answer is one line that starts with a number: "0" accepted (the contract is kept in
 * the data folder), otherwise
 *   1 not a signed document,  2 no signature verifies with its certificate,
 *   3 the signer's certificate is not ours, is revoked or not valid now,
 *   4 the document is not a renewal request,  5 the authority failed.
 */
final class RenewalContracts {
    static final String PATH = "/renovaciones/solicitud";

    private final EnrollmentOffice office;
    private final EnrollmentRecords records;

    RenewalContracts(CertificationAuthority authority, EnrollmentOffice office) {
        this.office = office;
        this.records = new EnrollmentRecords(authority.dataFolder());
    }

    String judge(byte[] body) {
        try {
            CMSSignedData sd = parse(body);
            if (sd == null || sd.getSignedContent() == null) return "1 not a signed document";
            X509Certificate signer = EnrollmentOffice.verifiedSigner(sd);
            if (signer == null) return "2 the signature does not verify";
            String why = office.standing(signer);
            if (why != null) return "3 " + why;
            String text = new String((byte[]) sd.getSignedContent().getContent(), StandardCharsets.ISO_8859_1);
            if (!text.contains("<renovacion>") || !text.contains("</renovacion>")) return "4 not a renewal request";
            records.saveContract(signer.getSerialNumber().toString(16), sd.getEncoded());
            return "0";
        } catch (Exception e) {
            return "5 " + e.getClass().getSimpleName();
        }
    }

    private static CMSSignedData parse(byte[] body) {
        try {
            return new CMSSignedData(body);
        } catch (Exception e) {
            // maybe Base64 text
        }
        try {
            return new CMSSignedData(Base64.getMimeDecoder().decode(new String(body, StandardCharsets.US_ASCII).trim()));
        } catch (Exception e) {
            return null;
        }
    }
}
