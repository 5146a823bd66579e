package com.kelvora.crypto.certificate.data;

import com.kelvora.crypto.certificate.util.ChainXml;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.certificate.status.OcspClient;
import com.kelvora.crypto.certificate.trust.TrustAnchors;
import com.kelvora.crypto.exception.RemoteSevereException;
import com.kelvora.crypto.utils.EngineSettings;
import java.io.IOException;
import java.io.OutputStream;
import org.bouncycastle.ocsp.CertificateStatus;
import org.bouncycastle.ocsp.UnknownStatus;
import java.security.cert.X509Certificate;
import java.util.function.Supplier;

/** A certificate chain, main (end-entity) certificate first, then its issuers up to the root. */
public class CertificateChain {
    private X509Certificate[] chain;
    private Supplier<X509Certificate[]> source;

    public CertificateChain(X509Certificate[] chain) {
        this.chain = chain == null ? new X509Certificate[0] : chain.clone();
    }

    /**
     * A chain built when it is first asked for: a signature just added is seldom looked at
     * by a caller signing in a batch, and building its chain reads the trust anchors.
     */
    protected CertificateChain(Supplier<X509Certificate[]> source) {
        this.source = source;
    }

    private synchronized X509Certificate[] chain() {
        if (chain == null) {
            X509Certificate[] built = source.get();
            chain = built == null ? new X509Certificate[0] : built;
            source = null;
        }
        return chain;
    }

    /** The main certificate; null only for a signature whose signer's certificate is missing. */
    public X509Certificate getMainCertificate() {
        X509Certificate[] chain = chain();
        return chain.length == 0 ? null : chain[0];
    }

    public X509Certificate[] getMainCertificateChain() {
        return chain().clone();
    }

    /**
     * The main certificate's status by OCSP. The issuer is the next certificate of the chain,
     * else a trust anchor that issued it; a certificate without a known issuer (a self-signed
     * one, for instance) has an unknown status.
     */
    public CertificateStatus checkMainCertificateStatus() throws BadFormatException, RemoteSevereException, IOException {
        X509Certificate main = getMainCertificate();
        if (main == null) return new UnknownStatus();
        EngineSettings settings = EngineSettings.load();
        X509Certificate issuer = null;
        X509Certificate[] chain = chain();
        if (chain.length > 1 && issued(main, chain[1])) issuer = chain[1];
        if (issuer == null) {
            for (X509Certificate a : TrustAnchors.load(settings.trustFolder()).certificates()) {
                if (issued(main, a)) issuer = a;
            }
        }
        if (issuer == null || issuer.equals(main)) return new UnknownStatus();
        return OcspClient.check(main, issuer, settings);
    }

    private static boolean issued(X509Certificate subject, X509Certificate issuer) {
        if (!subject.getIssuerX500Principal().equals(issuer.getSubjectX500Principal())) return false;
        try {
            subject.verify(issuer.getPublicKey());
            return true;
        } catch (Exception e) {
            return false;
        }
    }

    /** An XML description of the chain; the stream is left open. */
    public void exportToXML(OutputStream out) throws BadFormatException {
        ChainXml.write(this, out);
    }
}
