package com.kelvora.crypto.certificate;

import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.certificate.enrollment.CertificateStoreEnrollmentService;
import java.io.IOException;
import java.security.UnrecoverableKeyException;

/** A certificate store: private-key chains, each locked by its own password. */
public interface CertificateStoreService {
    PrivateKeyCertificateChain[] getPrivateKeyCertificateChains() throws IOException;

    void changePassword(PrivateKeyCertificateChain chain, String oldPassword, String newPassword)
            throws UnrecoverableKeyException, IOException;

    void removePrivateKeyCertificateChain(PrivateKeyCertificateChain chain) throws IOException;

    /** Enrolment with the certification authority for the chains of this store. */
    CertificateStoreEnrollmentService getEnrollmentService();
}
