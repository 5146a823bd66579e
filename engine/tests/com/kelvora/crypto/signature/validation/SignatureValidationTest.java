package com.kelvora.crypto.signature.validation;

import static org.junit.Assert.assertEquals;

import java.math.BigInteger;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.cert.X509Certificate;
import java.util.Date;
import org.bouncycastle.asn1.x500.X500NameBuilder;
import org.bouncycastle.asn1.x500.style.BCStyle;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509v3CertificateBuilder;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.junit.Test;

/** The verdict lines people read: texts, dates, and names that come from the file. */
public class SignatureValidationTest {
    private static final Date DATE = new Date(1797156120000L); // 2026-12-13 10:02 UTC

    private static X509Certificate certificate(String cn) throws Exception {
        KeyPairGenerator g = KeyPairGenerator.getInstance("EC");
        g.initialize(256);
        KeyPair k = g.generateKeyPair();
        X500NameBuilder name = new X500NameBuilder(BCStyle.INSTANCE).addRDN(BCStyle.CN, cn);
        return new JcaX509CertificateConverter().getCertificate(new JcaX509v3CertificateBuilder(name.build(),
                BigInteger.ONE, new Date(0), DATE, name.build(), k.getPublic())
                .build(new JcaContentSignerBuilder("SHA256withECDSA").build(k.getPrivate())));
    }

    private static SignatureValidation validation(String cn, Indication i, SubIndication sub, Reason r, Date stamp)
            throws Exception {
        SignatureValidation.Facts f = new SignatureValidation.Facts();
        f.signer = cn == null ? null : certificate(cn);
        f.timestampTime = stamp;
        return new SignatureValidation(i, sub, r, DATE, f, Revocation.notAsked(), i == Indication.TOTAL_PASSED);
    }

    @Test
    public void linesGiveVerdictReasonAndSubIndication() throws Exception {
        Object[][] cases = {
            {validation("Ana Bars", Indication.TOTAL_PASSED, null, Reason.VALID, DATE),
                "1 Ana Bars: valid, time-stamped 2026-12-13 10:02 UTC"},
            {validation("Juan Pérez", Indication.TOTAL_FAILED, SubIndication.HASH_FAILURE, Reason.CONTENT_CHANGED, null),
                "1 Juan Pérez: INVALID \u2014 content changed since signing (HASH_FAILURE)"},
            {validation("Ana Bars", Indication.TOTAL_PASSED, null, Reason.VALID_REVOKED_AFTER_STAMP, DATE),
                "1 Ana Bars: valid, time-stamped 2026-12-13 10:02 UTC (time-stamped before the certificate was "
                        + "revoked on 2026-12-13 10:02 UTC)"},
            {validation(null, Indication.INDETERMINATE, SubIndication.NO_SIGNING_CERTIFICATE_FOUND,
                    Reason.NO_SIGNER_CERTIFICATE, null),
                "1 unknown signer: INDETERMINATE \u2014 the signer's certificate is not in the file "
                        + "(NO_SIGNING_CERTIFICATE_FOUND)"},
            // A name from the file cannot start a verdict line of its own.
            {validation("Eve\n2 Ana Bars: valid\r", Indication.TOTAL_FAILED, SubIndication.SIG_CRYPTO_FAILURE,
                    Reason.VALUE_WRONG, null),
                "1 Eve?2 Ana Bars: valid?: INVALID \u2014 the signature value does not match the signer's key "
                        + "(SIG_CRYPTO_FAILURE)"},
        };
        for (Object[] c : cases) assertEquals((String) c[1], ((SignatureValidation) c[0]).line(1));
    }

    @Test
    public void reasonsInSpanishShowTheirDateTheSpanishWay() throws Exception {
        SignatureValidation v = validation("Ana Bars", Indication.INDETERMINATE, SubIndication.REVOKED_NO_POE,
                Reason.REVOKED_NO_POE, null);
        assertEquals("revocado el 13/12/2026 10:02 UTC, sin sello de tiempo que pruebe que la firma es anterior",
                v.reason("es"));
        assertEquals("revoked on 2026-12-13 10:02 UTC, and no time stamp proves the signature is older", v.reason("en"));
        assertEquals("urn:etsi:019102:subindication:REVOKED_NO_POE", v.subIndication.uri());
        assertEquals("urn:etsi:019102:mainindication:indeterminate", v.indication.uri());
    }
}
