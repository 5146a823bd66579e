package org.bouncycastle.ocsp;

/**
 * A certificate's status as an OCSP responder gave it. The status classes keep the names
 * of Bouncy Castle's former OCSP API, which callers test by class: a good status is null
 * there (GOOD), RevokedStatus and UnknownStatus the other answers.
 */
public interface CertificateStatus {
    CertificateStatus GOOD = null;
}
