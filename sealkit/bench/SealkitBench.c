/* Signing throughput of sealkit in one host process, next to OpenSSL:
 *   - 4 KiB documents through signedPfx (no time stamp), documents/s;
 *   - the same with one `openssl cms -sign` process per document;
 *   - OpenSSL's raw RSA-2048 signing rate (`openssl speed rsa2048`);
 *   - 4 KiB documents through the time-stamped export against the local
 *     authority;
 *   - one large document (BENCH_BIG_MIB, default 1024) through signedPfx and
 *     through `openssl cms -sign`;
 *   - the host's peak resident memory.
 * Prints figures; asserts nothing. */
#define _POSIX_C_SOURCE 200809L
#include "HostSupport.h"

#include "sealkit.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#define ORG "Bench"
#define APP "sealkit bench 1.0"

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(void) {
    char pfx[4096], doc[4096], out[4096], pem[4096], chain[4096], big[4096], line[512];
    const int warm_up_count = 1000, small_count = 300, openssl_count = 60, stamped_count = 40;
    const char* big_text = getenv("BENCH_BIG_MIB");
    const long big_mib = big_text != NULL ? atol(big_text) : 1024;
    double t0, sealkit_rate, openssl_rate, stamped_rate, raw_rate = 0;
    int i, failures = 0;
    FILE* pipe;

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

    /* Warm-up: the first signature loads classes and opens the key; the
       next thousand let the JIT compile the signing path, so the figure is
       the steady rate a long-running host sees. */
    for (i = 0; i < warm_up_count; ++i)
        failures += signedPfx(doc, out, ORG, APP, pfx, "pfx-secret") != 0;
    t0 = now();
    for (i = 0; i < small_count; ++i)
        failures += signedPfx(doc, out, ORG, APP, pfx, "pfx-secret") != 0;
    sealkit_rate = small_count / (now() - t0);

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

    /* Time-stamped, with store certificate 0 (one responder round trip each). */
    failures += signedDocumentByIdCertificatebyTimeStampService("Timestamp Service", doc, out, ORG,
                                                                APP, 0, "ana-secret", 2) != 0;
    t0 = now();
    for (i = 0; i < stamped_count; ++i)
        failures += signedDocumentByIdCertificatebyTimeStampService(
                        "Timestamp Service", doc, out, ORG, APP, 0, "ana-secret", 2) != 0;
    stamped_rate = stamped_count / (now() - t0);

    printf("4 KiB documents, one host process:\n");
    printf("  sealkit signedPfx (no time stamp)   %8.1f documents/s  (%d documents)\n",
           sealkit_rate, small_count);
    printf("  openssl cms -sign, one process each %8.1f documents/s  (%d documents)\n",
           openssl_rate, openssl_count);
    printf("  openssl speed rsa2048 (raw sign)    %8.1f signatures/s\n", raw_rate);
    if (raw_rate > 0)
        printf("  sealkit / raw RSA                   %8.1f %%\n", 100.0 * sealkit_rate / raw_rate);
    printf("  sealkit / openssl per process       %8.1f x\n", sealkit_rate / openssl_rate);
    printf("  time-stamped export (local TSA)     %8.1f documents/s  (%d documents)\n",
           stamped_rate, stamped_count);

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
    if (failures != 0)
        printf("(%d operations failed)\n", failures);
    return failures != 0;
}
