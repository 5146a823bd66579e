/* Signing throughput of sealkit in one host process, next to OpenSSL:
 *   - 4 KiB documents through signedPfx (no time stamp), documents/s, and the
 *     CPU time each takes on the calling thread and in the whole process
 *     (figures that a busy machine disturbs less than the rate); the same
 *     with the trace lines on (written to /dev/null);
 *   - the JVM's own RSA-2048 signing rate (RsaRate.java, when BENCH_JAVA and
 *     BENCH_RSA_RATE name the java launcher and the source): the ceiling of
 *     one signature per document; like `openssl speed`, it counts CPU time,
 *     so compare both with signedPfx's rate by thread CPU on a busy machine;
 *   - the CPU time of writing one signed file the way the bridge does (a new
 *     file beside the target, flushed to the disk, renamed over it, the
 *     folder flushed): with the JVM's signature, the least one signed file
 *     can cost;
 *   - the same with one `openssl cms -sign` process per document;
 *   - OpenSSL's raw RSA-2048 signing rate (`openssl speed rsa2048`);
 *   - 4 KiB documents through the time-stamped export against the local
 *     authority over HTTPS (client certificate), documents/s, and the CPU
 *     seconds per document of this process and of the authority's together;
 *   - one large document (BENCH_BIG_MIB, default 1024) through signedPfx and
 *     through `openssl cms -sign`;
 *   - the host's peak resident memory.
 * Prints figures; asserts nothing. */
#define _POSIX_C_SOURCE 200809L
#define _DEFAULT_SOURCE /* getloadavg */
#include "HostSupport.h"

#include "sealkit.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define ORG "Bench"
#define APP "sealkit bench 1.0"

static double clock_seconds(clockid_t which) {
    struct timespec t;
    clock_gettime(which, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static double now(void) {
    return clock_seconds(CLOCK_MONOTONIC);
}

static void print_load(const char* when) {
    double load[3];
    if (getloadavg(load, 3) == 3)
        printf("load average %-6s %.2f %.2f %.2f (%ld processors online)\n", when, load[0], load[1],
               load[2], sysconf(_SC_NPROCESSORS_ONLN));
}

/* Signs count documents; their rate, and the CPU seconds per document of
   the calling thread and of the whole process (JIT, collector included). */
struct rate {
    double per_second, thread_ms, process_ms;
};

static struct rate sign_documents(int count, const char* doc, const char* out, const char* pfx,
                                  int* failures) {
    struct rate r;
    int i;
    double t0 = now(), c0 = clock_seconds(CLOCK_THREAD_CPUTIME_ID),
           p0 = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (i = 0; i < count; ++i)
        *failures += signedPfx(doc, out, ORG, APP, pfx, "pfx-secret") != 0;
    r.per_second = count / (now() - t0);
    r.thread_ms = 1e3 * (clock_seconds(CLOCK_THREAD_CPUTIME_ID) - c0) / count;
    r.process_ms = 1e3 * (clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - p0) / count;
    return r;
}

/* Thread CPU milliseconds of replacing a file of `bytes` bytes in `folder`
   as the bridge does (made exclusively, written, flushed, renamed over the
   target, the folder flushed), averaged over count replacements; 0 when a
   step fails. */
static double durable_write_ms(const char* folder, long bytes, int count) {
    char* data = calloc((size_t)bytes, 1);
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC), i, failed = data == NULL || dir < 0;
    double c0 = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
    for (i = 0; i < count && !failed; ++i) {
        int fd =
            openat(dir, ".floor.part", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        failed = fd < 0 || write(fd, data, (size_t)bytes) != bytes || fsync(fd) != 0;
        if (fd >= 0)
            failed |= close(fd) != 0;
        failed = failed || renameat(dir, ".floor.part", dir, "floor.out") != 0 || fsync(dir) != 0;
    }
    c0 = clock_seconds(CLOCK_THREAD_CPUTIME_ID) - c0;
    if (dir >= 0) {
        unlinkat(dir, ".floor.part", 0);
        unlinkat(dir, "floor.out", 0);
        close(dir);
    }
    free(data);
    return failed ? 0 : 1e3 * c0 / count;
}

/* Keeps the best of each figure over rounds (the highest rate, the least
   CPU): other work on a shared machine only ever makes a round worse. */
static void keep_best(struct rate* best, struct rate round) {
    if (round.per_second > best->per_second)
        best->per_second = round.per_second;
    if (best->thread_ms == 0 || round.thread_ms < best->thread_ms)
        best->thread_ms = round.thread_ms;
    if (best->process_ms == 0 || round.process_ms < best->process_ms)
        best->process_ms = round.process_ms;
}

/* CPU seconds a process has used so far (utime + stime), or 0. */
static double process_cpu_seconds(int pid) {
    char path[64], text[2048];
    const char* fields;
    unsigned long user = 0, system = 0;
    FILE* file;
    int i;
    size_t n;
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    file = fopen(path, "r");
    if (file == NULL)
        return 0;
    n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[n] = '\0';
    /* Fields 14 and 15, counted after the command name, which may hold blanks. */
    fields = strrchr(text, ')');
    if (fields == NULL)
        return 0;
    for (i = 0; i < 12 && fields != NULL; ++i)
        fields = strchr(fields + 1, ' ');
    if (fields == NULL || sscanf(fields, "%lu %lu", &user, &system) != 2)
        return 0;
    return (double)(user + system) / sysconf(_SC_CLK_TCK);
}

/* The JVM's RSA-2048 signing rate, or 0 when it cannot be measured. */
static double jvm_rsa_rate(void) {
    const char* java = getenv("BENCH_JAVA");
    const char* source = getenv("BENCH_RSA_RATE");
    char command[8192], line[512], provider[128];
    double rate = 0;
    FILE* pipe;
    if (java == NULL || source == NULL)
        return 0;
    snprintf(command, sizeof command, "'%s' -Xmx256M '%s' 3 2>/dev/null", java, source);
    pipe = popen(command, "r");
    while (pipe != NULL && fgets(line, sizeof line, pipe) != NULL)
        if (sscanf(line, "jvm rsa2048 %127s %lf", provider, &rate) != 2)
            rate = 0;
    if (pipe != NULL)
        pclose(pipe);
    return rate;
}

int main(void) {
    char pfx[4096], doc[4096], out[4096], pem[4096], chain[4096], big[4096], line[512];
    const char* warm_up_text = getenv("BENCH_WARM_UP");
    const int warm_up_count = warm_up_text != NULL ? atoi(warm_up_text) : 5000, small_count = 300,
              rounds = 5, openssl_count = 60, stamped_warm_up = warm_up_count, stamped_count = 300;
    const char* big_text = getenv("BENCH_BIG_MIB");
    const long big_mib = big_text != NULL ? atol(big_text) : 1024;
    double t0, openssl_rate, raw_rate = 0, jvm_rate, write_ms;
    struct stat signed_file;
    struct rate sealkit = {0, 0, 0}, traced = {0, 0, 0}, stamped = {0, 0, 0};
    int i, round, failures = 0, saved_stdout;
    FILE* pipe;

    print_load("start");
    if (make_home("bench") == NULL || start_timestamp_authority(1) != 0) {
        fprintf(stderr, "bench: no home or authority (run the sealkit.prepare test first)\n");
        return 1;
    }
    initializecrypto(home_path("", doc, sizeof doc));
    pki_path("signer.p12", pfx, sizeof pfx);
    pki_path("signer.pem", pem, sizeof pem);
    pki_path("signer-ca.pem", chain, sizeof chain);
    home_path("doc4k.bin", doc, sizeof doc);
    run("head -c 4096 /dev/urandom > '%s'", doc);
    home_path("doc4k.slc", out, sizeof out);

    /* Warm-up (BENCH_WARM_UP documents, 5000 unless set): the first
       signature loads classes and opens the key; the rest let the JIT
       compile the signing path, so the figure is the steady rate a
       long-running host sees. After a thousand, the compiler threads were
       still busy for a third of the time on two processors. */
    for (i = 0; i < warm_up_count; ++i)
        failures += signedPfx(doc, out, ORG, APP, pfx, "pfx-secret") != 0;
    /* Rounds of trace lines off and on (each line flushed as it is
       written; to /dev/null), the best of each figure kept: on a busy
       machine the compiler threads may still be catching up after the
       warm-up, and other processes take turns with ours. */
    for (round = 0; round < rounds; ++round) {
        struct rate off = sign_documents(small_count, doc, out, pfx, &failures), on;
        keep_best(&sealkit, off);
        fflush(stdout);
        saved_stdout = dup(1);
        if (saved_stdout < 0 || freopen("/dev/null", "w", stdout) == NULL)
            continue;
        setenv("SEALKIT_TRACE", "on", 1);
        on = sign_documents(small_count, doc, out, pfx, &failures);
        setenv("SEALKIT_TRACE", "off", 1);
        fflush(stdout);
        dup2(saved_stdout, 1);
        close(saved_stdout);
        keep_best(&traced, on);
    }

    t0 = now();
    for (i = 0; i < openssl_count; ++i)
        failures += run("openssl cms -sign -binary -nodetach -outform DER -in '%s' -signer '%s' "
                        "-certfile '%s' -out '%s.openssl'",
                        doc, pem, chain, out) != 0;
    openssl_rate = openssl_count / (now() - t0);

    pipe = popen("openssl speed -seconds 3 rsa2048 2>/dev/null", "r");
    while (pipe != NULL && fgets(line, sizeof line, pipe) != NULL) {
        double sign_time, verify_time, signs;
        if (sscanf(line, "rsa 2048 bits %lfs %lfs %lf", &sign_time, &verify_time, &signs) == 3)
            raw_rate = signs;
    }
    if (pipe != NULL)
        pclose(pipe);
    jvm_rate = jvm_rsa_rate();
    write_ms = stat(out, &signed_file) == 0 ? durable_write_ms(home_path("", big, sizeof big),
                                                               (long)signed_file.st_size, 300)
                                            : 0;

    /* Time-stamped, with store certificate 0 (one responder round trip each),
       after a warm-up like the plain signing's, in rounds like it. CPU: this
       process and the authority's together, what a busy machine disturbs
       least. */
    for (i = 0; i < stamped_warm_up; ++i)
        failures += signedDocumentByIdCertificatebyTimeStampService(
                        "Timestamp Service", doc, out, ORG, APP, 0, "ana-secret", 2) != 0;
    for (round = 0; round < rounds; ++round) {
        struct rate r;
        double c0 = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) + process_cpu_seconds(authority_pid);
        t0 = now();
        for (i = 0; i < stamped_count; ++i)
            failures += signedDocumentByIdCertificatebyTimeStampService(
                            "Timestamp Service", doc, out, ORG, APP, 0, "ana-secret", 2) != 0;
        r.per_second = stamped_count / (now() - t0);
        r.process_ms =
            1e3 *
            (clock_seconds(CLOCK_PROCESS_CPUTIME_ID) + process_cpu_seconds(authority_pid) - c0) /
            stamped_count;
        r.thread_ms = r.process_ms;
        keep_best(&stamped, r);
    }

    printf("4 KiB documents, one host process:\n");
    printf("  sealkit signedPfx (no time stamp)   %8.1f documents/s  (best of %d rounds of %d; "
           "each figure its best round)\n",
           sealkit.per_second, rounds, small_count);
    printf("    CPU per document: calling thread %6.3f ms (%.1f documents/s), process %6.3f ms\n",
           sealkit.thread_ms, 1e3 / sealkit.thread_ms, sealkit.process_ms);
    printf("  the same, trace lines on            %8.1f documents/s  (thread %.3f ms, process %.3f "
           "ms)\n",
           traced.per_second, traced.thread_ms, traced.process_ms);
    printf("  openssl cms -sign, one process each %8.1f documents/s  (%d documents)\n",
           openssl_rate, openssl_count);
    printf("  openssl speed rsa2048 (raw sign, CPU) %6.1f signatures/s\n", raw_rate);
    if (jvm_rate > 0)
        printf("  JVM rsa2048 (raw sign, thread CPU)  %8.1f signatures/s  (best of 5 rounds)\n",
               jvm_rate);
    if (raw_rate > 0) {
        printf("  sealkit / raw RSA                   %8.1f %%  (by thread CPU %.1f %%)\n",
               100.0 * sealkit.per_second / raw_rate, 100.0 * (1e3 / sealkit.thread_ms) / raw_rate);
        if (jvm_rate > 0)
            printf("  JVM RSA / raw RSA (the ceiling)     %8.1f %%\n", 100.0 * jvm_rate / raw_rate);
    }
    if (write_ms > 0) {
        printf("  signed file written, flushed, renamed %6.3f ms thread CPU (%ld bytes)\n",
               write_ms, (long)signed_file.st_size);
        if (jvm_rate > 0)
            printf(
                "  JVM RSA + that write (the floor)    %8.1f documents/s  (sealkit by thread CPU "
                "%.1f %% of it)\n",
                1e3 / (1e3 / jvm_rate + write_ms),
                100.0 * (1e3 / sealkit.thread_ms) / (1e3 / (1e3 / jvm_rate + write_ms)));
    }
    printf("  sealkit / openssl per process       %8.1f x\n", sealkit.per_second / openssl_rate);
    printf("  time-stamped export (local TSA)     %8.1f documents/s  (best of %d rounds of %d, "
           "%.2f of "
           "plain)\n",
           stamped.per_second, rounds, stamped_count, stamped.per_second / sealkit.per_second);
    printf("    CPU per document: host and authority %6.3f ms (%.1f documents/s; plain: process "
           "%.3f ms, %.2f of plain)\n",
           stamped.process_ms, 1e3 / stamped.process_ms, sealkit.process_ms,
           sealkit.process_ms / stamped.process_ms);

    if (big_mib > 0) {
        double sealkit_big, openssl_big;
        home_path("big.bin", big, sizeof big);
        run("head -c %ldM /dev/zero > '%s'", big_mib, big);
        home_path("big.slc", out, sizeof out);
        t0 = now();
        failures += signedPfx(big, out, ORG, APP, pfx, "pfx-secret") != 0;
        sealkit_big = now() - t0;
        remove(out);
        t0 = now();
        failures += run("openssl cms -sign -binary -nodetach -outform DER -in '%s' -signer '%s' "
                        "-certfile '%s' -out '%s.openssl'",
                        big, pem, chain, out) != 0;
        openssl_big = now() - t0;
        remove(big);
        snprintf(line, sizeof line, "%s.openssl", out);
        remove(line);
        printf("%ld MiB document, attached:\n", big_mib);
        printf("  sealkit signedPfx                   %8.2f s\n", sealkit_big);
        printf("  openssl cms -sign                   %8.2f s\n", openssl_big);
    }
    {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        printf("peak resident memory of the host      %8.1f MiB\n", usage.ru_maxrss / 1024.0);
    }
    print_load("end");
    if (failures != 0)
        printf("(%d operations failed)\n", failures);
    return failures != 0;
}
