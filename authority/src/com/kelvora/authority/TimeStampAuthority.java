package com.kelvora.authority;

import com.kelvora.crypto.utils.BouncyCastle;
import java.math.BigInteger;
import java.security.SecureRandom;
import java.util.Arrays;
import java.util.Date;
import org.bouncycastle.asn1.ASN1ObjectIdentifier;
import org.bouncycastle.asn1.cmp.PKIFailureInfo;
import org.bouncycastle.asn1.cmp.PKIStatus;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.asn1.oiw.OIWObjectIdentifiers;
import org.bouncycastle.cert.jcajce.JcaCertStore;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoGeneratorBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.tsp.TSPAlgorithms;
import org.bouncycastle.tsp.TimeStampRequest;
import org.bouncycastle.tsp.TimeStampResponseGenerator;
import org.bouncycastle.tsp.TimeStampTokenGenerator;

/**
 * The authority's RFC 3161 time-stamping service: tokens signed by its time-stamping
 * certificate (issued by the issuing CA, critical timeStamping purpose), which is always
 * included with its CA so that a token can be checked on its own.
 */
public final class TimeStampAuthority {
    /** The policy under which the local authority stamps (an arc of the maker's). */
    public static final ASN1ObjectIdentifier POLICY = new ASN1ObjectIdentifier("1.3.6.1.4.1.18332.56.1");
    private static final SecureRandom RANDOM = new SecureRandom();

    private final TimeStampResponseGenerator generator;

    public TimeStampAuthority(CertificationAuthority ca) throws Exception {
        IssuedChain tsa = ca.serviceChain("tsa", org.bouncycastle.asn1.x509.KeyPurposeId.id_kp_timeStamping);
        TimeStampTokenGenerator tokens = new TimeStampTokenGenerator(
                // Bouncy Castle signs ECDSA about twice as fast as the JDK.
                new JcaSimpleSignerInfoGeneratorBuilder().setProvider(BouncyCastle.provider()).build(
                        "RSA".equals(tsa.key.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA", tsa.key, tsa.chain[0]),
                new JcaDigestCalculatorProviderBuilder().build().get(
                        new AlgorithmIdentifier(NISTObjectIdentifiers.id_sha256)),
                POLICY);
        tokens.addCertificates(new JcaCertStore(Arrays.asList(tsa.chain[0], tsa.chain[1])));
        generator = new TimeStampResponseGenerator(tokens, TSPAlgorithms.ALLOWED);
    }

    /** The DER answer to a DER request; a malformed request gets a rejection, not an exception. */
    public synchronized byte[] respond(byte[] request) throws Exception {
        TimeStampRequest req;
        try {
            req = new TimeStampRequest(request);
        } catch (Exception e) {
            return generator.generateFailResponse(PKIStatus.REJECTION, PKIFailureInfo.badDataFormat,
                    "not a time-stamp request").getEncoded();
        }
        // SHA-1 imprints are refused: too weak to bind a document.
        if (req.getMessageImprintAlgOID().equals(OIWObjectIdentifiers.idSHA1)) {
            return generator.generateFailResponse(PKIStatus.REJECTION, PKIFailureInfo.badAlg,
                    "SHA-1 imprints are not accepted").getEncoded();
        }
        return generator.generate(req, new BigInteger(63, RANDOM).add(BigInteger.ONE), new Date()).getEncoded();
    }
}
