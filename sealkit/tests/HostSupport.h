/* Support for the host-program tests, written in C as a host would be:
 * a private application home per case, file helpers, and checks that name
 * the failing case. */
#ifndef SEALKIT_HOST_SUPPORT_H
#define SEALKIT_HOST_SUPPORT_H

#include <stddef.h>

/* Exit status of a case the engine cannot run yet (ctest shows it skipped). */
#define HOST_SKIP 77

extern int host_failures;
extern const char* host_case;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            host_failures++;                                                                       \
            fprintf(stderr, "%s:%d: [%s] check failed: %s\n", __FILE__, __LINE__, host_case,       \
                    #cond);                                                                        \
        }                                                                                          \
    } while (0)
#define CHECK_CODE(got, want)                                                                      \
    do {                                                                                           \
        int got_ = (got), want_ = (want);                                                          \
        if (got_ != want_) {                                                                       \
            host_failures++;                                                                       \
            fprintf(stderr, "%s:%d: [%s] %s gave %d, expected %d\n", __FILE__, __LINE__,           \
                    host_case, #got, got_, want_);                                                 \
        }                                                                                          \
    } while (0)

/* The prepared material (SEALKIT_PKI) and a fresh home made from its
 * template, below the working folder; both paths end without a slash. */
const char* pki_path(const char* name, char* buffer, size_t size);
const char* make_home(const char* case_name);
/* home/relative */
const char* home_path(const char* relative, char* buffer, size_t size);

/* Whole file into a malloc'd buffer (NULL when unreadable); its size. */
char* read_file(const char* path, size_t* size);
int write_file(const char* path, const char* text, size_t size);
int file_exists(const char* path);
int same_file_content(const char* a, const char* b);
/* Runs a shell command (test inputs only); its exit status. */
int run(const char* format, ...);
/* Copies a file; 0 on success. */
int copy_file(const char* from, const char* to);
/* Number of chain-*.p12 files in the home's store. */
int store_count(void);

/* Starts the trusted local authority's server (it stops when this process
 * ends) and writes its time-stamp address into the current home's engine
 * settings as the "Timestamp Service". https: the subscribers' address (the
 * signer's certificate opens it); else the plain one. 0 on success. */
int start_timestamp_authority(int https);
/* The admin address of that server ("http://127.0.0.1:N/"), its process
 * (benchmarks read its CPU time), and a curl header file (-H @FILE) with the
 * token its admin actions (issue, revoke, ...) take. */
extern char authority_url[512];
extern int authority_pid;
extern char authority_header[4096];

#endif
