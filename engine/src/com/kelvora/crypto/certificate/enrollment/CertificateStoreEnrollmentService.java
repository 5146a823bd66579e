package com.kelvora.crypto.certificate.enrollment;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.SelfSignedCertificateChain;
import com.kelvora.crypto.certificate.enrollment.data.TemporalPrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.store.StoreFolder;
import com.kelvora.crypto.exception.BadFormatException;
import com.kelvora.crypto.exception.RemoteSevereException;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.security.UnrecoverableKeyException;

/**
 * Enrolment of the local store with the certification authority: provisional chains made
 * from a registration office's request file, their certification requests, the authority's
 * answers, and renewals of issued chains.
 */
public class CertificateStoreEnrollmentService {
    private final StoreFolder store;

    /** store: the local store folder that new chains go to; null for a store that takes none. */
    public CertificateStoreEnrollmentService(StoreFolder store) {
        this.store = store;
    }

    /**
     * A new key and its provisional self-signed chain, from the request file at requestPath
     * unlocked with unlockKey; firstKey true makes the signing key of an old-format request,
     * false its second key.
     */
    public SelfSignedCertificateChain createSelfSignedCertificateChain(String requestPath, String unlockKey,
            String keyPassword, boolean firstKey) throws FileNotFoundException, IOException, BadFormatException {
        throw new IOException("enrolment is not available yet");
    }

    /** As above for a new-format request; kind 0 exportable, 1 qualified, 2 catcertn4. */
    public SelfSignedCertificateChain createSelfSignedCertificateChain(String requestPath, String unlockKey,
            String keyPassword, int kind) throws FileNotFoundException, IOException, BadFormatException {
        throw new IOException("enrolment is not available yet");
    }

    /** Posts the chain's certification request with the subscriber's web account. */
    public void sendCertificationRequestToCA(SelfSignedCertificateChain chain, String keyPassword, String workPath,
            String webPassword, String question1, String answer1, String question2, String answer2,
            String question3, String answer3) throws UnrecoverableKeyException, IOException, RemoteSevereException {
        throw new IOException("enrolment is not available yet");
    }

    /** The authority's answer for the chain, or null while it has not answered. */
    public TemporalPrivateKeyCertificateChain lookForCertificationResponseInCA(PrivateKeyCertificateChain chain)
            throws IOException, RemoteSevereException, BadFormatException {
        throw new IOException("enrolment is not available yet");
    }

    /** Stores the answer in place of the chain whose key it holds; the password must open that key. */
    public PrivateKeyCertificateChain acceptTemporalPrivateKeyCertificateChain(TemporalPrivateKeyCertificateChain chain,
            String password) throws UnrecoverableKeyException, IOException {
        throw new IOException("enrolment is not available yet");
    }

    /** A renewal of a pseudonym certificate. */
    public SelfSignedCertificateChain renewCertificateChain(PrivateKeyCertificateChain chain, char[] currentPassword,
            char[] newPassword, String[] documents, String pseudonym)
            throws RemoteSevereException, IOException, UnrecoverableKeyException {
        throw new IOException("enrolment is not available yet");
    }

    /** A renewal request of the given type (2: CatCert level 4). */
    public SelfSignedCertificateChain renewCertificateChain(PrivateKeyCertificateChain chain, char[] currentPassword,
            char[] newPassword, String[] documents, int requestType)
            throws RemoteSevereException, IOException, UnrecoverableKeyException {
        throw new IOException("enrolment is not available yet");
    }
}
