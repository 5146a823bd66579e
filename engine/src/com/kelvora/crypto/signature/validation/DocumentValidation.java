package com.kelvora.crypto.signature.validation;

import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.IOException;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Date;
import java.util.List;

/**
 * The validation of every signature of one signed file, as one object: the verdicts, the
 * one-line summary for people and the machine-readable report (ValidationReportXml) come
 * from the same validation, so they never disagree and the status is asked once.
 *
 * A file that holds no signature (not CMS signed data, or signed data without a signer)
 * has one verdict of its own: TOTAL-FAILED, FORMAT_FAILURE.
 */
public final class DocumentValidation {
    private final List<SignatureValidation> signatures;
    /** NOT_SIGNED_DATA or NO_SIGNATURE for a file without signatures; null otherwise. */
    private final Reason notSigned;
    private final String contentName;
    /** SHA-256 of the signed file's bytes, when it was validated from a file; else null. */
    private byte[] fileDigest;
    private String fileName;
    private final Date validationTime = new Date();

    private DocumentValidation(List<SignatureValidation> signatures, Reason notSigned, String contentName) {
        this.signatures = Collections.unmodifiableList(signatures);
        this.notSigned = notSigned;
        this.contentName = contentName;
    }

    /** Validates every signature of the document, asking each certificate's status. */
    public static DocumentValidation of(SignedData sd) {
        List<SignatureValidation> list = new ArrayList<>();
        for (SignatureCertificateChain s : sd.getSignatures()) list.add(s.validate());
        return new DocumentValidation(list, list.isEmpty() ? Reason.NO_SIGNATURE : null, sd.getContentFileName());
    }

    /** A file that is not CMS signed data at all. */
    public static DocumentValidation notSignedData() {
        return new DocumentValidation(new ArrayList<>(), Reason.NOT_SIGNED_DATA, null);
    }

    /** Records the signed file this validation was made from. */
    public DocumentValidation from(String name, byte[] sha256) {
        this.fileName = name;
        this.fileDigest = sha256 == null ? null : sha256.clone();
        return this;
    }

    public List<SignatureValidation> signatures() {
        return signatures;
    }

    /** Why the file counts as unsigned, or null when it holds signatures. */
    public Reason notSigned() {
        return notSigned;
    }

    public String contentName() {
        return contentName;
    }

    public String fileName() {
        return fileName;
    }

    public byte[] fileDigest() {
        return fileDigest == null ? null : fileDigest.clone();
    }

    public Date validationTime() {
        return new Date(validationTime.getTime());
    }

    /** True exactly when the file holds signatures and every one is TOTAL-PASSED. */
    public boolean isTotalPassed() {
        if (signatures.isEmpty()) return false;
        for (SignatureValidation v : signatures) {
            if (!v.passed()) return false;
        }
        return true;
    }

    /** One line per signature ("1 Ana Bars: valid, ..."), or one saying the file is not signed. */
    public String getSummary() {
        StringBuilder b = new StringBuilder();
        if (notSigned != null) {
            b.append("not a signed file \u2014 ").append(notSigned.text("en", null)).append(" (")
                    .append(SubIndication.FORMAT_FAILURE.name()).append(")\n");
        }
        int n = 1;
        for (SignatureValidation v : signatures) b.append(v.line(n++)).append('\n');
        return b.toString();
    }

    /** The validation report (ETSI TS 119 102-2 structure, see ValidationReportXml); the stream is left open. */
    public void writeXML(OutputStream out) throws IOException {
        ValidationReportXml.write(this, out);
    }
}
