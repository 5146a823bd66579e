import com.kelvora.authority.AdminServer;
import com.kelvora.authority.CertificationAuthority;
import com.kelvora.authority.HomeInstaller;
import com.kelvora.authority.SubjectRequest;
import com.kelvora.authority.TimeStampAuthority;
import com.kelvora.crypto.CryptoService;
import com.kelvora.crypto.certificate.data.PrivateKeyCertificateChain;
import com.kelvora.crypto.signature.SignatureService;
import com.kelvora.crypto.signature.data.SignedData;
import com.kelvora.crypto.signature.timestamp.TimestampClient;
import com.kelvora.crypto.signature.timestamp.data.TimestampResponder;
import java.io.ByteArrayOutputStream;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

/**
 * Signatures per second on one thread: plain, and time-stamped by the local authority over
 * HTTPS (subscriber TLS) and over plain HTTP. Each signature signs a small document and
 * writes the .slc to memory. Client and authority share this process, so the process's CPU
 * time per signature (what a loaded machine disturbs least) covers both sides; tokens per
 * second of the authority alone (no transport) come first. Prints figures, asserts nothing.
 * Usage: TimestampBenchmark WORK_FOLDER [COUNT]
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
            authorityAlone(ca, count);
            double base = 0, baseCpu = 0;
            for (int r = 0; r < runs.length; r++) {
                // As many again first: the TLS, HTTP and token code keeps the JIT compiling
                // long after the first hundred.
                for (int i = 0; i < count; i++) once(service, doc, runs[r]);
                long start = System.nanoTime();
                long cpuStart = processCpuNanos();
                for (int i = 0; i < count; i++) once(service, doc, runs[r]);
                double seconds = (System.nanoTime() - start) / 1e9;
                double rate = count / seconds;
                double cpuRate = count / ((processCpuNanos() - cpuStart) / 1e9);
                if (r == 0) {
                    base = rate;
                    baseCpu = cpuRate;
                }
                System.out.printf("%-24s %6d signatures in %6.2f s: %8.1f per second (%.2fx of plain);"
                        + " by process CPU %8.1f per second (%.2fx)%n",
                        names[r], count, seconds, rate, rate / base, cpuRate, cpuRate / baseCpu);
            }
            System.out.printf("load average at end: %s%n", Files.readString(Path.of("/proc/loadavg")).trim());
        } finally {
            server.stop();
        }
    }

    /** Tokens per second of the authority's time-stamping alone: request in, DER answer out. */
    private static void authorityAlone(CertificationAuthority ca, int count) throws Exception {
        TimeStampAuthority tsa = new TimeStampAuthority(ca);
        byte[] imprint = java.security.MessageDigest.getInstance("SHA-256").digest(new byte[] {1});
        byte[] request = TimestampClient.request(imprint).getEncoded();
        for (int i = 0; i < count; i++) tsa.respond(request);
        ThreadMXBean threads = ManagementFactory.getThreadMXBean();
        long start = System.nanoTime();
        long cpuStart = threads.getCurrentThreadCpuTime();
        for (int i = 0; i < count; i++) tsa.respond(request);
        double seconds = (System.nanoTime() - start) / 1e9;
        double cpu = (threads.getCurrentThreadCpuTime() - cpuStart) / 1e9;
        System.out.printf("%-24s %6d tokens in %6.2f s: %8.1f per second; by thread CPU %8.1f per second%n",
                "authority alone", count, seconds, count / seconds, count / cpu);
    }

    private static long processCpuNanos() {
        return ((com.sun.management.OperatingSystemMXBean) ManagementFactory.getOperatingSystemMXBean()).getProcessCpuTime();
    }

    private static void once(SignatureService service, Path doc, Sign sign) throws Exception {
        SignedData sd = service.initSignedData(doc.toString());
        sign.run(sd);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        service.saveSignedData(sd, out);
    }
}
