import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.CertificateChain;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignatureCertificateChain;
import com.kelvora.crypto.signature.data.SignedData;
import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Path;

/**
 * One engine operation per run, so the driver (run-benchmark) measures its time and peak
 * memory like OpenSSL's:
 *   sign-attached|sign-detached P12 PASSWORD DOCUMENT OUTPUT
 *   verify-attached SLC
 *   verify-detached P7S DOCUMENT
 *   encrypt P12 PASSWORD DOCUMENT OUTPUT    (for the P12's own certificate)
 *   decrypt P12 PASSWORD ENVELOPE OUTPUT
 * The application home (-Dapplication.home) holds the trust store.
 */
public class SignBenchmark {
    public static void main(String[] args) throws Exception {
        long start = System.nanoTime();
        run(args);
        // The driver reads this line: the operation's time without the JVM's start.
        System.out.printf("inside %.3f%n", (System.nanoTime() - start) / 1e9);
    }

    private static void run(String[] args) throws Exception {
        SignatureService service = CryptoService.getSignatureService("Kelvora", "benchmark");
        switch (args[0]) {
            case "sign-attached":
            case "sign-detached": {
                PrivateKeyCertificateChain chain =
                        CryptoService.getCertificateStoreService(args[2], args[1], "PKCS12").getPrivateKeyCertificateChains()[0];
                SignedData data = service.initSignedData(args[3]);
                data.addSignature(chain, args[2]);
                try (OutputStream out = new BufferedOutputStream(new FileOutputStream(args[4]), 1 << 16)) {
                    if (args[0].equals("sign-attached")) service.saveSignedData(data, out);
                    else service.saveSignatures(data, out);
                }
                break;
            }
            case "verify-attached":
                check(service.readSignedData(args[1]));
                break;
            case "verify-detached":
                check(service.readSignedData(new FileInputStream(args[2]), Path.of(args[2]).getFileName().toString(),
                        new FileInputStream(args[1])));
                break;
            case "encrypt":
            case "decrypt": {
                PrivateKeyCertificateChain chain =
                        CryptoService.getCertificateStoreService(args[2], args[1], "PKCS12").getPrivateKeyCertificateChains()[0];
                // Buffered both ways, as the bridge hands files to the engine.
                try (InputStream in = new BufferedInputStream(new FileInputStream(args[3]), 1 << 16);
                        OutputStream out = new BufferedOutputStream(new FileOutputStream(args[4]), 1 << 16)) {
                    if (args[0].equals("encrypt")) {
                        CryptoService.getCipherService().encrypt(in, Path.of(args[3]).getFileName().toString(),
                                new CertificateChain[] {chain}, out);
                    } else {
                        CryptoService.getCipherService().decrypt(in, chain, args[2].toCharArray(), out);
                    }
                }
                break;
            }
            default:
                throw new IllegalArgumentException(args[0]);
        }
    }

    private static void check(SignedData data) {
        SignatureCertificateChain[] sigs = data.getSignatures();
        if (sigs.length == 0) throw new IllegalStateException("no signature");
        for (SignatureCertificateChain s : sigs) {
            if (!s.verify()) throw new IllegalStateException("signature does not verify");
        }
    }

}
