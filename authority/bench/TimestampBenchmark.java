import com.kelvora.authority.AdminServer;
import com.kelvora.authority.CertificationAuthority;
import com.kelvora.authority.HomeInstaller;
import com.kelvora.authority.SubjectRequest;
import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

/**
 * Signatures per second on one thread: plain, and time-stamped by the local authority over
 * HTTPS (subscriber TLS) and over plain HTTP. Each signature signs a small document and
 * writes the .slc to memory. Usage: TimestampBenchmark WORK_FOLDER [COUNT]
 */
public final class TimestampBenchmark {
    private interface Sign {
        void run(SignedData sd) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        Path work = Path.of(args[0]).toAbsolutePath();
        int count = args.length > 1 ? Integer.parseInt(args[1]) : 200;
        Path home = work.resolve("home");
        Files.createDirectories(home.resolve("jre"));
        CertificationAuthority ca = CertificationAuthority.open(work.resolve("data"));
        AdminServer server = new AdminServer(ca);
        server.start();
        try {
            HomeInstaller installer = new HomeInstaller(ca);
            installer.writeTrustAnchors(home);
            Files.writeString(home.resolve("jre/engine.properties"),
                    "timestamp.Timestamp_Service=https://127.0.0.1:" + server.tlsPort() + "/tsa\n"
                    + "timestamp.Plain=http://127.0.0.1:" + server.port() + "/tsa\n");
            System.setProperty("application.home", home.toString());
            Path store = home.resolve("jre/store");
            if (Files.isDirectory(store)) {
                try (var s = Files.list(store)) {
                    for (Path p : (Iterable<Path>) s::iterator) Files.delete(p);
                }
            }
            installer.installChain(home, ca.issue(SubjectRequest.from(Map.of("cn", "Bench", "key", "ec"))), "pw".toCharArray());
            PrivateKeyCertificateChain chain = CryptoService.getLocalCertificateStoreService().getPrivateKeyCertificateChains()[0];
            SignatureService service = CryptoService.getSignatureService("Kelvora", "bench");
            Path doc = work.resolve("doc.txt");
            Files.writeString(doc, "benchmark document\n");
            TimestampResponder tls = CryptoService.getTimestampService("Kelvora", null).getResponders()[0];
            tls.connect(chain, "pw".toCharArray());
            TimestampResponder plain = CryptoService.getTimestampService("Kelvora", "Plain").getResponders()[0];
            plain.connect(chain, "pw".toCharArray());
            String[] names = {"no time stamp", "time stamp over HTTPS", "time stamp over HTTP"};
            Sign[] runs = {
                sd -> sd.addSignature(chain, "pw"),
                sd -> sd.addTimestampedSignature(chain, "pw", tls),
                sd -> sd.addTimestampedSignature(chain, "pw", plain),
            };
            System.out.printf("load average at start: %s%n", Files.readString(Path.of("/proc/loadavg")).trim());
            double base = 0;
            for (int r = 0; r < runs.length; r++) {
                for (int i = 0; i < Math.max(5, count / 10); i++) once(service, doc, runs[r]);
                long start = System.nanoTime();
                for (int i = 0; i < count; i++) once(service, doc, runs[r]);
                double seconds = (System.nanoTime() - start) / 1e9;
                double rate = count / seconds;
                if (r == 0) base = rate;
                System.out.printf("%-24s %6d signatures in %6.2f s: %8.1f per second (%.2fx of plain)%n",
                        names[r], count, seconds, rate, rate / base);
            }
        } finally {
            server.stop();
        }
    }

    private static void once(SignatureService service, Path doc, Sign sign) throws Exception {
        SignedData sd = service.initSignedData(doc.toString());
        sign.run(sd);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        service.saveSignedData(sd, out);
    }
}
