package com.kelvora.authority;

import java.math.BigInteger;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.Date;
import org.bouncycastle.asn1.ocsp.OCSPObjectIdentifiers;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.Extensions;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateHolder;
import org.bouncycastle.cert.ocsp.BasicOCSPRespBuilder;
import org.bouncycastle.cert.ocsp.CertificateID;
import org.bouncycastle.cert.ocsp.CertificateStatus;
import org.bouncycastle.cert.ocsp.OCSPReq;
import org.bouncycastle.cert.ocsp.OCSPRespBuilder;
import org.bouncycastle.cert.ocsp.Req;
import org.bouncycastle.cert.ocsp.RespID;
import org.bouncycastle.cert.ocsp.RevokedStatus;
import org.bouncycastle.cert.ocsp.UnknownStatus;
import org.bouncycastle.operator.DigestCalculatorProvider;
import org.bouncycastle.operator.jcajce.JcaContentSignerBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;

/**
 * The authority's OCSP responder (RFC 6960) for the certificates of its issuing CA: good
 * when it issued the serial and has not revoked it, revoked with the recorded time and
 * reason, unknown otherwise (another issuer, or a serial it never issued). Answers are
 * signed by a delegated responder certificate (4.2.2.2) and echo the request's nonce.
 */
public final class OcspResponder {
    private final X509Certificate issuer;
    private final X509CertificateHolder[] signerChain;
    private final PrivateKey signerKey;
    private final Registry registry;
    private final DigestCalculatorProvider digests;

    public OcspResponder(CertificationAuthority ca) throws Exception {
        this(ca.issuingCertificate(), ca.serviceChain("ocsp", org.bouncycastle.asn1.x509.KeyPurposeId.id_kp_OCSPSigning),
                ca.registry());
    }

    /** A responder for the issuer's certificates signing with any chain (tests use a stranger's). */
    public OcspResponder(X509Certificate issuer, IssuedChain signer, Registry registry) throws Exception {
        this.issuer = issuer;
        this.signerKey = signer.key;
        this.signerChain = new X509CertificateHolder[] {new JcaX509CertificateHolder(signer.chain[0])};
        this.registry = registry;
        this.digests = new JcaDigestCalculatorProviderBuilder().build();
    }

    public synchronized byte[] respond(byte[] request) throws Exception {
        OCSPReq req;
        try {
            req = new OCSPReq(request);
        } catch (Exception e) {
            return new OCSPRespBuilder().build(OCSPRespBuilder.MALFORMED_REQUEST, null).getEncoded();
        }
        X509CertificateHolder issuerHolder = new JcaX509CertificateHolder(issuer);
        BasicOCSPRespBuilder b = new BasicOCSPRespBuilder(new RespID(signerChain[0].getSubject()));
        Date now = new Date();
        for (Req r : req.getRequestList()) {
            CertificateID id = r.getCertID();
            b.addResponse(id, status(id, issuerHolder), now, (Date) null);
        }
        Extension nonce = req.getExtension(OCSPObjectIdentifiers.id_pkix_ocsp_nonce);
        if (nonce != null) b.setResponseExtensions(new Extensions(nonce));
        String alg = "RSA".equals(signerKey.getAlgorithm()) ? "SHA256withRSA" : "SHA256withECDSA";
        return new OCSPRespBuilder().build(OCSPRespBuilder.SUCCESSFUL,
                b.build(new JcaContentSignerBuilder(alg).build(signerKey), signerChain, now)).getEncoded();
    }

    private CertificateStatus status(CertificateID id, X509CertificateHolder issuerHolder) throws Exception {
        if (!id.matchesIssuer(issuerHolder, digests)) return new UnknownStatus();
        BigInteger serial = id.getSerialNumber();
        Registry.Revocation r = registry.revocation(serial);
        if (r != null) return new RevokedStatus(r.time, r.reason);
        return registry.isIssued(serial) ? CertificateStatus.GOOD : new UnknownStatus();
    }

}
