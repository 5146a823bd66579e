package com.kelvora.crypto.certificate.status;

import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.net.HttpPost;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.security.SecureRandom;
import java.security.cert.X509Certificate;
import java.util.Arrays;
import java.util.Date;
import java.util.List;
import org.bouncycastle.asn1.ASN1OctetString;
import org.bouncycastle.asn1.DEROctetString;
import org.bouncycastle.asn1.ocsp.OCSPObjectIdentifiers;
import org.bouncycastle.asn1.x509.AccessDescription;
import org.bouncycastle.asn1.x509.AuthorityInformationAccess;
import org.bouncycastle.asn1.x509.Extension;
import org.bouncycastle.asn1.x509.Extensions;
import org.bouncycastle.asn1.x509.GeneralName;
import org.bouncycastle.asn1.x509.KeyPurposeId;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cert.jcajce.JcaX509CertificateConverter;
import org.bouncycastle.cert.jcajce.JcaX509CertificateHolder;
import org.bouncycastle.cert.ocsp.BasicOCSPResp;
import org.bouncycastle.cert.ocsp.CertificateID;
import org.bouncycastle.cert.ocsp.OCSPReq;
import org.bouncycastle.cert.ocsp.OCSPReqBuilder;
import org.bouncycastle.cert.ocsp.OCSPResp;
import org.bouncycastle.cert.ocsp.SingleResp;
import org.bouncycastle.operator.jcajce.JcaContentVerifierProviderBuilder;
import org.bouncycastle.operator.jcajce.JcaDigestCalculatorProviderBuilder;
import org.bouncycastle.ocsp.CertificateStatus;
import org.bouncycastle.ocsp.RevokedStatus;
import org.bouncycastle.ocsp.UnknownStatus;

/**
 * Asks an OCSP responder (RFC 6960) for one certificate's status: the responder named in
 * the certificate's authority-information-access extension, else the one in the settings.
 * The request carries a nonce that the answer must echo when it has one; the answer must be
 * signed by the issuer itself or by a delegated responder that the issuer certified for
 * OCSP signing (4.2.2.2).
 *
 * Failures: no connection or transport error IOException; an error status of the responder
 * or an HTTP error RemoteSevereException; an answer that cannot be read, is not for our
 * request or is signed by anyone else BadFormatException.
 */
public final class OcspClient {
    private static final SecureRandom RANDOM = new SecureRandom();
    /** Clocks of responder and client may differ this much (milliseconds). */
    private static final long CLOCK_SKEW = 5 * 60 * 1000;

    private OcspClient() {}

    public static CertificateStatus check(X509Certificate certificate, X509Certificate issuer, EngineSettings settings)
            throws BadFormatException, RemoteSevereException, IOException {
        String address = responderOf(certificate);
        if (address == null) address = settings.ocspUrl();
        if (address == null || address.isEmpty()) throw new IOException("no OCSP responder is known for the certificate");
        CertificateID id;
        byte[] nonce = new byte[16];
        RANDOM.nextBytes(nonce);
        byte[] request;
        try {
            id = new CertificateID(new JcaDigestCalculatorProviderBuilder().build().get(CertificateID.HASH_SHA1),
                    new JcaX509CertificateHolder(issuer), certificate.getSerialNumber());
            OCSPReqBuilder b = new OCSPReqBuilder();
            b.addRequest(id);
            b.setRequestExtensions(new Extensions(
                    new Extension(OCSPObjectIdentifiers.id_pkix_ocsp_nonce, false, new DEROctetString(nonce))));
            OCSPReq req = b.build();
            request = req.getEncoded();
        } catch (Exception e) {
            throw new BadFormatException("OCSP request for the certificate cannot be made: " + e.getMessage(), e);
        }
        HttpPost.Answer answer = HttpPost.post(address, "application/ocsp-request", request, null,
                settings.networkTimeoutMillis());
        if (answer.status != 200) throw new RemoteSevereException("OCSP responder " + address + " answered HTTP " + answer.status);
        return interpret(answer.body, id, nonce, issuer, address);
    }

    static CertificateStatus interpret(byte[] body, CertificateID id, byte[] nonce, X509Certificate issuer, String address)
            throws BadFormatException, RemoteSevereException {
        OCSPResp resp;
        BasicOCSPResp basic;
        try {
            resp = new OCSPResp(body);
        } catch (IOException | RuntimeException e) {
            throw new BadFormatException("OCSP responder " + address + " sent an unreadable answer: " + e.getMessage());
        }
        if (resp.getStatus() != OCSPResp.SUCCESSFUL) {
            throw new RemoteSevereException("OCSP responder " + address + " answered error status " + resp.getStatus());
        }
        try {
            basic = (BasicOCSPResp) resp.getResponseObject();
        } catch (Exception e) {
            throw new BadFormatException("OCSP responder " + address + " sent an unreadable answer: " + e.getMessage());
        }
        if (basic == null) throw new BadFormatException("OCSP responder " + address + " sent no basic answer");
        if (!signedByIssuerOrDelegate(basic, issuer)) {
            throw new BadFormatException("OCSP answer of " + address + " is not signed by the issuer or its responder");
        }
        Extension echoed = basic.getExtension(OCSPObjectIdentifiers.id_pkix_ocsp_nonce);
        if (echoed != null) {
            byte[] value = echoed.getExtnValue().getOctets();
            byte[] inner = value;
            try {
                inner = ASN1OctetString.getInstance(value).getOctets();
            } catch (RuntimeException e) {
                // some responders put the raw bytes in the extension
            }
            if (!Arrays.equals(inner, nonce) && !Arrays.equals(value, nonce)) {
                throw new BadFormatException("OCSP answer of " + address + " is not for our request (nonce)");
            }
        }
        Date now = new Date();
        for (SingleResp single : basic.getResponses()) {
            if (!single.getCertID().equals(id)) continue;
            // RFC 6960 4.2.2.1 / 3.2: an answer from the future or past its next update is stale.
            if (single.getThisUpdate().getTime() > now.getTime() + CLOCK_SKEW
                    || (single.getNextUpdate() != null && single.getNextUpdate().getTime() < now.getTime() - CLOCK_SKEW)) {
                throw new BadFormatException("OCSP answer of " + address + " is not current");
            }
            org.bouncycastle.cert.ocsp.CertificateStatus s = single.getCertStatus();
            if (s == org.bouncycastle.cert.ocsp.CertificateStatus.GOOD) return new GoodStatus();
            if (s instanceof org.bouncycastle.cert.ocsp.RevokedStatus) {
                org.bouncycastle.cert.ocsp.RevokedStatus r = (org.bouncycastle.cert.ocsp.RevokedStatus) s;
                return new RevokedStatus(r.getRevocationTime(), r.hasRevocationReason() ? r.getRevocationReason() : -1);
            }
            return new UnknownStatus();
        }
        throw new BadFormatException("OCSP answer of " + address + " does not speak of the certificate asked for");
    }

    private static boolean signedByIssuerOrDelegate(BasicOCSPResp basic, X509Certificate issuer) {
        if (verifies(basic, issuer)) return true;
        JcaX509CertificateConverter conv = new JcaX509CertificateConverter();
        for (X509CertificateHolder h : basic.getCerts()) {
            try {
                X509Certificate c = conv.getCertificate(h);
                if (!c.getIssuerX500Principal().equals(issuer.getSubjectX500Principal())) continue;
                c.verify(issuer.getPublicKey());
                c.checkValidity(new Date());
                List<String> eku = c.getExtendedKeyUsage();
                if (eku == null || !eku.contains(KeyPurposeId.id_kp_OCSPSigning.getId())) continue;
                if (verifies(basic, c)) return true;
            } catch (Exception e) {
                // not a delegate of this issuer
            }
        }
        return false;
    }

    private static boolean verifies(BasicOCSPResp basic, X509Certificate signer) {
        try {
            return basic.isSignatureValid(new JcaContentVerifierProviderBuilder().build(signer.getPublicKey()));
        } catch (Exception e) {
            return false;
        }
    }

    /** The first OCSP address (RFC 5280 4.2.2.1) in the certificate, or null. */
    public static String responderOf(X509Certificate certificate) {
        try {
            byte[] ext = certificate.getExtensionValue(Extension.authorityInfoAccess.getId());
            if (ext == null) return null;
            AuthorityInformationAccess aia = AuthorityInformationAccess.getInstance(
                    ASN1OctetString.getInstance(ext).getOctets());
            for (AccessDescription d : aia.getAccessDescriptions()) {
                if (d.getAccessMethod().equals(AccessDescription.id_ad_ocsp)
                        && d.getAccessLocation().getTagNo() == GeneralName.uniformResourceIdentifier) {
                    return d.getAccessLocation().getName().toString();
                }
            }
        } catch (RuntimeException e) {
            // a malformed extension names no responder
        }
        return null;
    }
}
