package com.kelvora.crypto.signature.report;

import com.kelvora.crypto.certificate.status.GoodStatus;
import com.kelvora.crypto.certificate.util.CertificateUtil;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.TimestampedSignatureCertificateChain;
import java.security.cert.X509Certificate;
import java.time.Instant;
import java.util.Date;
import org.bouncycastle.ocsp.CertificateStatus;
import org.bouncycastle.ocsp.RevokedStatus;

/** What a report says about one signature: who, when, and whether it holds. */
final class SignatureFacts {
    String signer = "";
    String issuer = "";
    String serial = "";
    String signingTime = "";
    String timestampTime = "";
    boolean signatureValid;
    boolean valid;
    /** good, revoked, unknown, unavailable or unchecked. */
    String status = "unchecked";
    String statusDetail = "";

    /** withStatus: ask OCSP (a verification report); otherwise the status stays unchecked. */
    static SignatureFacts of(SignatureCertificateChain s, boolean checks) {
        SignatureFacts f = new SignatureFacts();
        X509Certificate c = s.getMainCertificate();
        if (c != null) {
            f.signer = name(c, c.getSubjectX500Principal().getName());
            X509Certificate[] chain = s.getMainCertificateChain();
            f.issuer = chain.length > 1 ? name(chain[1], c.getIssuerX500Principal().getName()) : c.getIssuerX500Principal().getName();
            f.serial = c.getSerialNumber().toString(16);
        }
        f.signingTime = iso(s.getSigningTime());
        if (s instanceof TimestampedSignatureCertificateChain) {
            f.timestampTime = iso(((TimestampedSignatureCertificateChain) s).getTimestampTime());
        }
        if (!checks) return f;
        f.signatureValid = s.signatureValid();
        f.valid = s.verify();
        if (c == null) return f;
        try {
            CertificateStatus st = s.checkMainCertificateStatus();
            if (st == null || st instanceof GoodStatus) {
                f.status = "good";
            } else if (st instanceof RevokedStatus) {
                RevokedStatus r = (RevokedStatus) st;
                f.status = "revoked";
                f.statusDetail = "since " + iso(r.getRevocationTime()) + ", reason " + r.getRevocationReason();
            } else {
                f.status = "unknown";
            }
        } catch (Exception e) {
            f.status = "unavailable";
            f.statusDetail = String.valueOf(e.getMessage());
        }
        return f;
    }

    /** When the signature counts from: the time stamp's time when there is one. */
    String when() {
        return timestampTime.isEmpty() ? signingTime : timestampTime;
    }

    private static String name(X509Certificate c, String fallback) {
        String cn = CertificateUtil.getSubjectOIDValue(c, "2.5.4.3");
        return cn != null ? cn : fallback;
    }

    static String iso(Date d) {
        return d == null ? "" : Instant.ofEpochMilli(d.getTime()).toString();
    }
}
