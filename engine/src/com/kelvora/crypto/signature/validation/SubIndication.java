package com.kelvora.crypto.signature.validation;

/** The sub-indications of ETSI EN 319 102-1 (5.1.3) this engine gives. */
public enum SubIndication {
    FORMAT_FAILURE,
    HASH_FAILURE,
    SIG_CRYPTO_FAILURE,
    REVOKED,
    EXPIRED,
    NOT_YET_VALID,
    NO_SIGNING_CERTIFICATE_FOUND,
    NO_CERTIFICATE_CHAIN_FOUND,
    CERTIFICATE_CHAIN_GENERAL_FAILURE,
    REVOKED_NO_POE,
    OUT_OF_BOUNDS_NO_POE,
    NO_POE,
    TRY_LATER,
    SIGNED_DATA_NOT_FOUND;

    /** ETSI TS 119 102-2: "urn:etsi:019102:subindication:" and the name. */
    public String uri() {
        return "urn:etsi:019102:subindication:" + name();
    }
}
