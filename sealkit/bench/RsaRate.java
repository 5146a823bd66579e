import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.Signature;

/**
 * The JVM's own RSA-2048 signing rate (SHA256withRSA, the provider the engine gets by
 * default), single thread, after a warm-up: the ceiling for any signing export that makes
 * one such signature per document. Like `openssl speed`, the rate is taken over the CPU time
 * the signing thread used, so a busy machine disturbs it less; and like the host's own
 * figures, it is the best of five rounds, since other work only ever makes a round worse.
 * Run as a source file: java RsaRate.java SECONDS (in all, split over the rounds)
 */
public class RsaRate {
    public static void main(String[] args) throws Exception {
        double seconds = args.length > 0 ? Double.parseDouble(args[0]) : 3;
        KeyPairGenerator generator = KeyPairGenerator.getInstance("RSA");
        generator.initialize(2048);
        KeyPair pair = generator.generateKeyPair();
        byte[] data = new byte[300];
        Signature signature = Signature.getInstance("SHA256withRSA");
        for (int i = 0; i < 1500; i++) sign(signature, pair, data);
        String provider = signature.getProvider().getName();
        ThreadMXBean threads = ManagementFactory.getThreadMXBean();
        final int rounds = 5;
        double best = 0;
        for (int round = 0; round < rounds; round++) {
            long start = threads.getCurrentThreadCpuTime();
            long end = start + (long) (seconds / rounds * 1e9);
            int count = 0;
            while (threads.getCurrentThreadCpuTime() < end) {
                sign(signature, pair, data);
                count++;
            }
            double used = (threads.getCurrentThreadCpuTime() - start) / 1e9;
            best = Math.max(best, count / used);
        }
        System.out.printf("jvm rsa2048 %s %.1f%n", provider, best);
    }

    private static void sign(Signature s, KeyPair pair, byte[] data) throws Exception {
        s.initSign(pair.getPrivate());
        s.update(data);
        s.sign();
    }
}
