package com.kelvora.crypto.signature.validation;

/** The main indications of ETSI EN 319 102-1 (5.1.3), with their ETSI TS 119 102-2 URIs. */
public enum Indication {
    TOTAL_PASSED("TOTAL-PASSED", "total-passed"),
    TOTAL_FAILED("TOTAL-FAILED", "total-failed"),
    INDETERMINATE("INDETERMINATE", "indeterminate");

    private final String text;
    private final String uri;

    Indication(String text, String uriName) {
        this.text = text;
        this.uri = "urn:etsi:019102:mainindication:" + uriName;
    }

    /** As the standard writes it: "TOTAL-PASSED". */
    public String text() {
        return text;
    }

    public String uri() {
        return uri;
    }
}
