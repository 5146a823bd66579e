/* Helpers for the host tests: they build a per-case home under <cwd>/homes from the PKI template,
   read, write and compare files, run shell commands, count the store's chains, and start the
   authority server whose time-stamp address is appended to the home's engine settings. make_home
   must run first, because home_path, store_count, write_admin_header and start_timestamp_authority
   all read the static home buffer it fills. start_timestamp_authority fills authority_url,
   authority_pid and authority_header. The CHECK macros add to host_failures, and host_case names
   the case in their messages. */
#define _POSIX_C_SOURCE 200809L
#include "HostSupport.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int host_failures = 0;
const char* host_case = "";

/* Filled only by make_home, and each call replaces it, so paths built before a later make_home
   still point at the previous home. */
static char home[4096];
char authority_url[512];
int authority_pid;
char authority_header[4096];

const char* pki_path(const char* name, char* buffer, size_t size) {
    const char* pki = getenv("SEALKIT_PKI");
    /* Without SEALKIT_PKI the path is relative to the working folder. For example, SEALKIT_PKI=/x
       and name "ca" give "/x/ca". Output longer than size is truncated by snprintf. */
    snprintf(buffer, size, "%s/%s", pki != NULL ? pki : "pki", name);
    return buffer;
}

const char* make_home(const char* case_name) {
    char cwd[2048];
    char template_path[4096];
    if (getcwd(cwd, sizeof cwd) == NULL)
        return NULL;
    snprintf(home, sizeof home, "%s/homes/%s", cwd, case_name);
    pki_path("template", template_path, sizeof template_path);
    /* Removes any earlier home of the same case, then copies the whole template with cp -a, which
       keeps file modes. For example, cwd /b and case "dlopen" give /b/homes/dlopen. */
    if (run("rm -rf '%s' && mkdir -p '%s/homes' && cp -a '%s' '%s'", home, cwd, template_path,
            home) != 0)
        return NULL;
    return home;
}

const char* home_path(const char* relative, char* buffer, size_t size) {
    snprintf(buffer, size, "%s/%s", home, relative);
    return buffer;
}

char* read_file(const char* path, size_t* size) {
    FILE* in = fopen(path, "rb");
    char* data = NULL;
    size_t used = 0, room = 0;
    if (in == NULL)
        return NULL;
    for (;;) {
        /* Grows before every read so that 65536 more bytes plus the terminating zero always fit.
           room goes 0, 65537, 196611, and so on. */
        if (used + 65536 + 1 > room) {
            char* bigger;
            room = room * 2 + 65536 + 1;
            bigger = realloc(data, room);
            if (bigger == NULL) {
                free(data);
                fclose(in);
                return NULL;
            }
            data = bigger;
        }
        size_t got = fread(data + used, 1, 65536, in);
        used += got;
        /* A zero-byte read ends the loop both at end of file and on a read error; the two are not
           told apart. */
        if (got == 0)
            break;
    }
    fclose(in);
    /* data is never NULL here, because the first pass always allocates. The zero lets callers use
       text files as strings. */
    data[used] = '\0';
    if (size != NULL)
        *size = used;
    return data;
}

int write_file(const char* path, const char* text, size_t size) {
    FILE* out = fopen(path, "wb");
    if (out == NULL)
        return -1;
    size_t written = fwrite(text, 1, size, out);
    /* fclose is checked as well, since buffered write errors can appear only when the file is
       closed. */
    return fclose(out) == 0 && written == size ? 0 : -1;
}

int file_exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

int same_file_content(const char* a, const char* b) {
    size_t sa = 0, sb = 0;
    char* da = read_file(a, &sa);
    char* db = read_file(b, &sb);
    int same = da != NULL && db != NULL && sa == sb && memcmp(da, db, sa) == 0;
    free(da);
    free(db);
    return same;
}

int run(const char* format, ...) {
    char command[8192];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(command, sizeof command, format, arguments);
    va_end(arguments);
    fflush(stdout);
    /* stdout is flushed first so that the test's own output comes before the command's output. The
       result is -1 when system fails, 128 when the command did not exit normally, and otherwise
       its exit status. */
    int status = system(command);
    return status == -1 ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128);
}

int copy_file(const char* from, const char* to) {
    return run("cp '%s' '%s'", from, to);
}

int store_count(void) {
    char command[4096];
    /* grep -c prints 0 when no file matches. -1 means the pipe or the count could not be read. */
    snprintf(command, sizeof command, "ls '%s/jre/store' | grep -c '^chain-.*\\.p12$'", home);
    FILE* pipe = popen(command, "r");
    int count = -1;
    if (pipe == NULL)
        return -1;
    if (fscanf(pipe, "%d", &count) != 1)
        count = -1;
    pclose(pipe);
    return count;
}

/* The token as curl's header file (0600) in the current home: curl reads it
 * with -H @FILE, so the token never stands on a command line. */
static int write_admin_header(const char* token) {
    char text[256];
    int fd, length = snprintf(text, sizeof text, "X-Authority-Token: %s\n", token);
    home_path("authority-admin-header", authority_header, sizeof authority_header);
    fd = open(authority_header, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    /* open applies 0600 only when it creates the file, so fchmod also tightens a file that already
       existed. A short write counts as failure. */
    if (fchmod(fd, 0600) != 0 || write(fd, text, (size_t)length) != length) {
        close(fd);
        return -1;
    }
    return close(fd);
}

int start_timestamp_authority(int https) {
    int to_child[2], from_child[2];
    char data[4096], line[512], url[512] = "", settings[4096];
    const char* command = getenv("SEALKIT_AUTHORITY");
    FILE* out;
    pid_t child;
    if (command == NULL || pipe(to_child) != 0 || pipe(from_child) != 0)
        return -1;
    pki_path("ca", data, sizeof data);
    child = fork();
    /* In the child, stdin comes from to_child and stdout goes to from_child, and the server runs
       as "serve --data <pki>/ca". _exit(127) reports a failed exec. */
    if (child == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        execl(command, command, "serve", "--data", data, (char*)NULL);
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    /* to_child[1] stays open: the server runs while this process lives. */
    out = fdopen(from_child[0], "r");
    if (child < 0 || out == NULL)
        return -1;
    authority_pid = (int)child;
    while (fgets(line, sizeof line, out) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "url ", 4) == 0)
            snprintf(authority_url, sizeof authority_url, "%s", line + 4);
        if (strncmp(line, "token ", 6) == 0 && write_admin_header(line + 6) != 0)
            return -1;
        if (!https && strncmp(line, "url ", 4) == 0)
            snprintf(url, sizeof url, "%stsa", line + 4);
        if (https && strncmp(line, "tsa ", 4) == 0)
            snprintf(url, sizeof url, "%s", line + 4);
        if (strncmp(line, "ocsp ", 5) == 0)
            break;
    }
    /* Returns -1 when the server announced no usable time-stamp address before stopping or before
       its "ocsp " line. */
    if (url[0] == '\0')
        return -1;
    snprintf(settings, sizeof settings, "%s/jre/engine.properties", home);
    FILE* file = fopen(settings, "a");
    if (file == NULL)
        return -1;
    /* The key names the service the signing functions use by default, "Timestamp Service". */
    fprintf(file, "timestamp.Timestamp_Service = %s\n", url);
    return fclose(file) == 0 ? 0 : -1;
}
