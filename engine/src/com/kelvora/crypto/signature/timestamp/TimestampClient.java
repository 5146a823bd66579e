package com.kelvora.crypto.signature.timestamp;

import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.utils.BouncyCastle;
import java.io.IOException;
import java.math.BigInteger;
import java.security.SecureRandom;
import java.security.cert.CertificateException;
import java.util.LinkedHashMap;
import java.util.Map;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.SignerInformationVerifier;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoVerifierBuilder;
import org.bouncycastle.operator.OperatorCreationException;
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

    /**
     * The token's signature against the certificate it names, which must be a TSA's. Checked
     * with Bouncy Castle, whose ECDSA verification is several times faster than the JDK's;
     * the verifier of a TSA certificate is kept, so the work that depends on its public key
     * alone is done once for a batch of tokens from the same authority.
     */
    @SuppressWarnings("unchecked")
    public static X509CertificateHolder checkSignature(TimeStampToken token) throws BadFormatException {
        try {
            java.util.Collection<X509CertificateHolder> named = token.getCertificates().getMatches(token.getSID());
            for (X509CertificateHolder cert : named) {
                token.validate(verifierFor(cert));
                return cert;
            }
        } catch (Exception e) {
            throw new BadFormatException("time-stamp token not valid: " + e.getMessage());
        }
        throw new BadFormatException("time-stamp token without its signer's certificate");
    }

    /** TSA certificates whose verifier is kept; a host meets one or two. */
    private static final int VERIFIERS = 8;
    private static final Map<X509CertificateHolder, SignerInformationVerifier> KNOWN =
            new LinkedHashMap<>(VERIFIERS, 0.75f, true) {
                @Override
                protected boolean removeEldestEntry(Map.Entry<X509CertificateHolder, SignerInformationVerifier> eldest) {
                    return size() > VERIFIERS;
                }
            };

    private static SignerInformationVerifier verifierFor(X509CertificateHolder cert) throws OperatorCreationException,
            CertificateException {
        synchronized (KNOWN) {
            SignerInformationVerifier known = KNOWN.get(cert);
            if (known != null) return known;
        }
        SignerInformationVerifier made = new JcaSimpleSignerInfoVerifierBuilder().setProvider(BouncyCastle.provider()).build(cert);
        synchronized (KNOWN) {
            KNOWN.put(cert, made);
        }
        return made;
    }
}
