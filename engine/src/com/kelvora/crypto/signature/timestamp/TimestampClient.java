package com.kelvora.crypto.signature.timestamp;

import com.kelvora.crypto.exception.BadFormatException;
import java.io.IOException;
import java.math.BigInteger;
import java.security.SecureRandom;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.SignerInformationVerifier;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;
import org.bouncycastle.tsp.TSPException;
import org.bouncycastle.tsp.TimeStampRequest;
import org.bouncycastle.tsp.TimeStampRequestGenerator;
import org.bouncycastle.tsp.TimeStampResponse;
import org.bouncycastle.tsp.TimeStampToken;

/** RFC 3161 requests and the checks of their answers, apart from the transport. */
public final class TimestampClient {
    private static final SecureRandom RANDOM = new SecureRandom();

    private TimestampClient() {}

    /** A request for a SHA-256 imprint, with a nonce and the TSA's certificate asked for (2.4.1). */
    public static TimeStampRequest request(byte[] sha256) {
        TimeStampRequestGenerator g = new TimeStampRequestGenerator();
        g.setCertReq(true);
        return g.generate(NISTObjectIdentifiers.id_sha256, sha256, new BigInteger(64, RANDOM));
    }

    /**
     * The token of an answer: status granted, imprint and nonce those of the request, signed
     * by the certificate it carries, which must be a time-stamping certificate (2.3).
     */
    public static TimeStampToken token(TimeStampRequest request, byte[] answer) throws BadFormatException {
        TimeStampResponse response;
        try {
            response = new TimeStampResponse(answer);
        } catch (TSPException | IOException | RuntimeException e) {
            throw new BadFormatException("not a time-stamp response: " + e.getMessage());
        }
        try {
            response.validate(request);
        } catch (TSPException e) {
            throw new BadFormatException("time stamp refused or not for this request: " + e.getMessage());
        }
        TimeStampToken token = response.getTimeStampToken();
        if (token == null) {
            throw new BadFormatException("time stamp refused: " + response.getStatusString());
        }
        checkSignature(token);
        return token;
    }

    /** The token's signature against the certificate it names, which must be a TSA's. */
    @SuppressWarnings("unchecked")
    public static X509CertificateHolder checkSignature(TimeStampToken token) throws BadFormatException {
        try {
            java.util.Collection<X509CertificateHolder> named = token.getCertificates().getMatches(token.getSID());
            for (X509CertificateHolder cert : named) {
                SignerInformationVerifier v = new JcaSimpleSignerInfoVerifierBuilder().build(cert);
                token.validate(v);
                return cert;
            }
        } catch (Exception e) {
            throw new BadFormatException("time-stamp token not valid: " + e.getMessage());
        }
        throw new BadFormatException("time-stamp token without its signer's certificate");
    }
}
