package com.kelvora.crypto.support;

import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.signature.server.SignatureServerImpl;
import com.kelvora.crypto.signature.validation.DocumentValidation;
import com.kelvora.crypto.signature.validation.SignatureValidation;

/**
 * Prints the engine's own verdicts on signed files, for tests that drive the engine from
 * outside (one JVM for a whole table of files):
 *   ValidationProbe HOME FILE...
 * One line per signature: FILE, number, indication, sub-indication ("-" when none), signer,
 * the English and the Spanish reason, separated by tabs; a file without signatures gives
 * number 0. Exit status 0, or 1 when a file cannot be read at all.
 */
public final class ValidationProbe {
    private ValidationProbe() {}

    public static void main(String[] args) throws Exception {
        System.setProperty("application.home", args[0]);
        SignatureServerImpl service = (SignatureServerImpl) CryptoService.getSignatureService("Kelvora", "probe");
        int status = 0;
        for (int i = 1; i < args.length; i++) {
            try {
                DocumentValidation v = service.validate(args[i]);
                if (v.notSigned() != null) {
                    System.out.println(String.join("\t", args[i], "0", "TOTAL-FAILED", "FORMAT_FAILURE", "-",
                            v.notSigned().text("en", null), v.notSigned().text("es", null)));
                }
                int n = 1;
                for (SignatureValidation s : v.signatures()) {
                    String sub = s.getSubIndication();
                    System.out.println(String.join("\t", args[i], String.valueOf(n++), s.getIndication(),
                            sub.isEmpty() ? "-" : sub, s.signerName(), s.reason("en"), s.reason("es")));
                }
            } catch (Exception e) {
                System.out.println(args[i] + "\tunreadable\t" + e);
                status = 1;
            }
        }
        System.exit(status);
    }
}
