package com.kelvora.crypto.signature.cms;

import static org.junit.Assert.assertArrayEquals;

import java.time.Instant;
import java.util.Date;
import org.bouncycastle.asn1.ASN1Encoding;
import org.bouncycastle.asn1.cms.Time;
import org.junit.Test;

/** The signing time attribute is encoded exactly as Time(Date) encodes it, in every year range. */
public class SigningTimeTest {
    @Test
    public void sameEncodingAsTheLibrary() throws Exception {
        String[] instants = {
            "1949-12-31T23:59:59.999Z", "1950-01-01T00:00:00Z", "1999-12-31T23:59:59.500Z",
            "2000-02-29T12:00:00Z", "2026-12-13T01:02:03.004Z", "2049-12-31T23:59:59.999Z",
            "2050-01-01T00:00:00Z", "1970-01-01T00:00:00Z", "1900-06-15T08:30:00Z", "2999-01-01T00:00:00Z",
        };
        for (String text : instants) {
            Date when = Date.from(Instant.parse(text));
            assertArrayEquals(text, new Time(when).getEncoded(ASN1Encoding.DER),
                    SignerInfoFactory.signingTime(when).getEncoded(ASN1Encoding.DER));
        }
        Date now = new Date();
        assertArrayEquals("now", new Time(now).getEncoded(ASN1Encoding.DER),
                SignerInfoFactory.signingTime(now).getEncoded(ASN1Encoding.DER));
    }
}
