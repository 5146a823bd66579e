/* The library driven by a host program written in C, linked against
 * libsealkit.so, against the real engine and the local authority's
 * certificates. One case per process (the engine keeps its home for the
 * life of a process): host_tests CASE. */
#define _POSIX_C_SOURCE 200809L
#include "HostSupport.h"

#include "sealkit.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Organisation and application strings passed to every library call that takes them; the cases
   compare outputs made under these same two values. */
#define ORG "Corvane Tests"
#define APP "host tests 1.0"
/* Size of every path buffer in this file, including the four shared buffers below. */
#define PATH_SIZE 4096

/* Scratch path buffers shared by all cases and reused step after step, so a later path call
   overwrites an earlier one. For example, p2 holds "b.slc" by the time case_initialize_twice
   verifies it. */
static char p1[PATH_SIZE], p2[PATH_SIZE], p3[PATH_SIZE], p4[PATH_SIZE];

/* Makes a fresh home under the given name and starts the engine in it. Returns -1 only when the
   home cannot be made, and callers turn that into exit code 1. A failed initialisation is recorded
   as a check, not returned. */
static int open_home(const char* name) {
    const char* home = make_home(name);
    if (home == NULL) {
        fprintf(stderr, "[%s] cannot make a home\n", name);
        return -1;
    }
    CHECK(initializecrypto(home) == NULL);
    return 0;
}

/* openssl's own verdict on an attached signature, with the trusted root. */
static int openssl_verifies(const char* signed_path, const char* content_out) {
    /* Success means openssl exits with 0: the signature must chain to root.pem, and the signed
       content is extracted to content_out so callers can compare it with the original document. */
    char root[PATH_SIZE];
    return run("openssl cms -verify -binary -inform DER -in '%s' -CAfile '%s' -out '%s' "
               ">/dev/null 2>&1",
               signed_path, pki_path("root.pem", root, sizeof root), content_out) == 0;
}

/* Signs with the fixed signer.p12 and its password, so callers only choose the document and the
   output path. The library's code is returned unchanged. */
static int sign_with_pfx(const char* doc, const char* out) {
    char pfx[PATH_SIZE];
    return signedPfx(doc, out, ORG, APP, pki_path("signer.p12", pfx, sizeof pfx), "pfx-secret");
}

/* ---- lifecycle ---------------------------------------------------------- */

static int case_initialize_twice(void) {
    /* Initialising again in the same home without finalising first is expected to succeed. Signing
       must still work after that and after a finalise followed by a fresh initialise. */
    if (open_home("initialize_twice") != 0)
        return 1;
    CHECK(initializecrypto(make_home("initialize_twice")) == NULL);
    pki_path("doc.txt", p1, sizeof p1);
    CHECK_CODE(sign_with_pfx(p1, home_path("a.slc", p2, sizeof p2)), 0);
    CHECK_CODE(finalizecrypto(), 0);
    CHECK(initializecrypto(make_home("initialize_twice")) == NULL);
    CHECK_CODE(sign_with_pfx(p1, home_path("b.slc", p2, sizeof p2)), 0);
    CHECK(openssl_verifies(p2, home_path("b.out", p3, sizeof p3)));
    /* A null home, given while the engine is already running, is also expected to be accepted. The
       comparison result 1 means initializecrypto returned NULL. */
    CHECK_CODE(initializecrypto(NULL) == NULL, 1);
    return 0;
}

/* Each proxy setting, including odd ones, must be accepted with code 0. The inline notes give how
   each field is read. */
static int case_config_proxy(void) {
    struct Case {
        const char *host, *port, *use, *user, *password;
    } cases[] = {
        {"", "8080", "1", "user", "secret"},   /* empty host: nothing */
        {"127.0.0.1", "3128abc", "0", "", ""}, /* leading digits */
        {"127.0.0.1", "", "1", "", ""},        /* port 0, empty login */
        {"127.0.0.1", "8080", "yes", "u", "p"} /* not exactly "1": no login */
    };
    size_t i;
    if (open_home("config_proxy") != 0)
        return 1;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* The port strings differ in every case, so each one serves as that case's label in
           failure messages. */
        host_case = cases[i].port;
        CHECK_CODE(configProxy(cases[i].host, cases[i].port, cases[i].use, cases[i].user,
                               cases[i].password),
                   0);
    }
    host_case = "config_proxy";
    /* Local signing does not go through the proxy and still works. */
    CHECK_CODE(sign_with_pfx(pki_path("doc.txt", p1, sizeof p1), home_path("p.slc", p2, sizeof p2)),
               0);
    return 0;
}

/* ---- signing ------------------------------------------------------------ */

static int case_signed_pfx(void) {
    /* Each row gives a document, a PKCS#12 file and a password, and says whether signing should
       succeed. A failing row must also leave no output behind. */
    struct Case {
        const char *name, *pfx, *password, *doc;
        int ok;
    } cases[] = {
        {"good", "signer.p12", "pfx-secret", "doc.txt", 1},
        {"wrong password", "signer.p12", "nope", "doc.txt", 0},
        {"not a PKCS#12 file", "doc.txt", "pfx-secret", "doc.txt", 0},
        {"missing document", "signer.p12", "pfx-secret", "missing.txt", 0},
    };
    size_t i;
    if (open_home("signed_pfx") != 0)
        return 1;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char pfx[PATH_SIZE], doc[PATH_SIZE], out[PATH_SIZE], content[PATH_SIZE];
        host_case = cases[i].name;
        char relative[32];
        /* Each case writes to its own out<i>.slc, so a file left by an earlier row cannot satisfy
           the "not written" check. */
        snprintf(relative, sizeof relative, "out%zu.slc", i);
        home_path(relative, out, sizeof out);
        int code = signedPfx(pki_path(cases[i].doc, doc, sizeof doc), out, ORG, APP,
                             pki_path(cases[i].pfx, pfx, sizeof pfx), cases[i].password);
        if (cases[i].ok) {
            CHECK_CODE(code, 0);
            /* The content openssl extracts must be byte-identical to the document that was signed. */
            CHECK(openssl_verifies(out, home_path("content.txt", content, sizeof content)));
            CHECK(same_file_content(content, doc));
        } else {
            CHECK(code != 0);
            CHECK(!file_exists(out));
        }
    }
    /* The two failures the contract names exactly. */
    host_case = "codes";
    /* A document file handed as the PKCS#12 store must give exactly 6. */
    CHECK_CODE(signedPfx(pki_path("doc.txt", p1, sizeof p1), home_path("x.slc", p2, sizeof p2), ORG,
                         APP, pki_path("doc.txt", p3, sizeof p3), "pfx-secret"),
               6);
    /* A missing document must give exactly 3, even though the PKCS#12 file and its password are
       valid. */
    CHECK_CODE(signedPfx(home_path("missing.txt", p1, sizeof p1), p2, ORG, APP,
                         pki_path("signer.p12", p3, sizeof p3), "pfx-secret"),
               3);
    return 0;
}

/* This case does not use open_home, because the settings file and the built-in key must exist
   before the engine starts. It returns 1 when SEALKIT_AUTHORITY is not set. */
static int case_signed_notary(void) {
    char authority[PATH_SIZE];
    const char* command = getenv("SEALKIT_AUTHORITY");
    if (make_home("signed_notary") == NULL || command == NULL)
        return 1;
    /* The built-in key under a password of this deployment's settings: the
     * library must take it from there, as the engine does. */
    home_path("jre/engine.properties", p1, sizeof p1);
    CHECK(write_file(p1, "# deployment\nbuiltinkey.password = n0tary\\u00e9Pass\n", 49) == 0);
    /* The authority tool installs its built-in key into this home, using the password the settings
       file now holds. */
    CHECK_CODE(run("'%s' builtin-key --data '%s' --home '%s' >/dev/null", command,
                   pki_path("ca", authority, sizeof authority), home_path("", p2, sizeof p2)),
               0);
    CHECK(initializecrypto(home_path("", p2, sizeof p2)) == NULL);
    pki_path("doc.txt", p1, sizeof p1);
    /* Signing with the built-in key needs no key file or password from the caller. openssl must
       accept the result, and the extracted content must equal doc.txt. */
    CHECK_CODE(signedNotary(p1, home_path("notary.slc", p2, sizeof p2), ORG, APP), 0);
    CHECK(openssl_verifies(p2, home_path("notary.out", p3, sizeof p3)));
    CHECK(same_file_content(p1, p3));
    return 0;
}

/* Time-stamped signing by store index: the engine's time-stamp service is
 * needed from the first step on. */
static int case_timestamp_modes(void) {
    /* writes records whether a mode leaves its output file. Mode 1 is expected to succeed without
       writing one. */
    struct Case {
        const char* name;
        int mode;
        int writes;
    } cases[] = {{"mode 2", 2, 1}, {"mode 0", 0, 1}, {"mode 1", 1, 0}};
    size_t i;
    /* The time-stamp authority must be running before the engine starts; if it cannot start, the
       case returns 1. */
    if (make_home("timestamp_modes") == NULL || start_timestamp_authority(1) != 0)
        return 1;
    CHECK(initializecrypto(home_path("", p1, sizeof p1)) == NULL);
    pki_path("doc.txt", p1, sizeof p1);
    /* Mode 0 needs the engine's HTML writer; without it the export gives
     * the writer's 6 and writes nothing. */
    int html = ExportToHTMLDoc(pki_path("one.slc", p2, sizeof p2),
                               home_path("probe.html", p3, sizeof p3), ORG, APP) != 6;
    if (!html)
        printf("note: the engine writes no HTML yet; mode 0 is expected to give 6\n");
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char out[PATH_SIZE], name[64];
        /* Mode 0 is the only mode that depends on the HTML writer. Without it the expected code
           becomes 6 and no file may appear; for example, mode 0 with html = 0 expects code 6 and
           file_exists false. */
        int missing = cases[i].mode == 0 && !html;
        host_case = cases[i].name;
        snprintf(name, sizeof name, "ts%d.out", cases[i].mode);
        home_path(name, out, sizeof out);
        CHECK_CODE(
            signedDocumentByIdCertificate2_0(p1, out, ORG, APP, 0, "ana-secret", cases[i].mode),
            missing ? 6 : 0);
        CHECK(file_exists(out) == (cases[i].writes && !missing));
    }
    host_case = "sinedDocumentByIdCertificate";
    /* Signs by store index 0 into sined.slc, which p3 keeps for the next two steps. openssl must
       verify it. */
    CHECK_CODE(sinedDocumentByIdCertificate(p1, home_path("sined.slc", p3, sizeof p3), ORG, APP, 0,
                                            "ana-secret"),
               0);
    CHECK(openssl_verifies(p3, home_path("sined.out", p4, sizeof p4)));
    host_case = "add to a signed file";
    /* A second signature, by store index 1 in mode 2, is added to the same file. The file must
       then still verify with code 0. */
    CHECK_CODE(addSignatureDocumentByIdCertificate(p3, ORG, APP, 1, "rep-secret", 2), 0);
    CHECK_CODE(VerifySignature(p3, NULL, NULL, ORG, APP, NULL), 0);
    return 0;
}

static int case_add_to_unsigned(void) {
    /* Adding a signature to a file that is not signed must fail with 7 and leave the file
       byte-identical to doc.txt. */
    if (open_home("add_to_unsigned") != 0)
        return 1;
    home_path("plain.txt", p1, sizeof p1);
    CHECK(copy_file(pki_path("doc.txt", p2, sizeof p2), p1) == 0);
    CHECK_CODE(addSignatureDocumentByIdCertificate(p1, ORG, APP, 0, "ana-secret", 2), 7);
    CHECK(same_file_content(p1, p2));
    /* A missing file gives 3. */
    CHECK_CODE(addSignatureDocumentByIdCertificate(home_path("none.slc", p3, sizeof p3), ORG, APP,
                                                   0, "ana-secret", 2),
               3);
    /* Store index 9 gives 6 even though p1 is the unsigned file that gave 7 above, so the bad
       index is expected to be reported before the file's contents. */
    CHECK_CODE(addSignatureDocumentByIdCertificate(p1, ORG, APP, 9, "ana-secret", 2), 6);
    return 0;
}

/* ---- verification ------------------------------------------------------- */

static int case_verify(void) {
    /* Expected codes: 0 for a good signature, 7 for anything readable but not fully valid (mixed
       signers in either order, an untrusted signer, a plain file), 3 for a missing file. */
    struct Case {
        const char* file;
        int expect;
    } cases[] = {{"one.slc", 0},   {"mixed.slc", 7}, {"mixed-reversed.slc", 7},
                 {"other.slc", 7}, {"doc.txt", 7},   {"missing.slc", 3}};
    size_t i;
    if (open_home("verify") != 0)
        return 1;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* name starts as NULL so the null check below is meaningful, and free is harmless when the
           library hands nothing back. */
        char* name = NULL;
        host_case = cases[i].file;
        CHECK_CODE(
            VerifySignature(pki_path(cases[i].file, p1, sizeof p1), NULL, NULL, ORG, APP, &name),
            cases[i].expect);
        /* The content name comes with 0 and 7 from a readable file only. */
        CHECK((name != NULL) == (cases[i].expect != 3 && strcmp(cases[i].file, "doc.txt") != 0));
        free(name);
    }
    return 0;
}

/* Standard output of one call, into a file (the verdict lines). */
static int verify_capturing(const char* signed_path, const char* capture) {
    int saved, code;
    FILE* file;
    /* Flushing before the redirect keeps earlier buffered output out of the capture. Flushing
       again after the call pushes the library's stdio output into the file before descriptor 1
       goes back. */
    fflush(stdout);
    saved = dup(1);
    file = fopen(capture, "w");
    if (saved < 0 || file == NULL)
        return -1;
    dup2(fileno(file), 1);
    code = VerifySignature(signed_path, NULL, NULL, ORG, APP, NULL);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(file);
    return code;
}

/* Signers issued by the running authority name its OCSP responder. Both
 * verifications: VerifySignature's lines, and ValidateSignatures' verdict
 * with its reason (without a time stamp nothing proves the signature older
 * than the revocation) and its XML report. */
static int case_revoked_signer(void) {
    /* Each row gives a signer name, whether to revoke it, the expected code, the expected verdict
       line on standard output, and the expected start of the ValidateSignatures summary. */
    struct Case {
        const char* name;
        int revoke;
        int expect;
        const char* line;
        const char* summary;
    } cases[] = {{"good", 0, 0, "Firma válida: Status good\n", "1 Status good: valid\n"},
                 {"revoked", 1, 7, "Firma inválida por el estado del certificado\n",
                  "1 Status revoked: INDETERMINATE — revoked on "}};
    size_t i;
    if (make_home("revoked_signer") == NULL || start_timestamp_authority(1) != 0)
        return 1;
    CHECK(initializecrypto(home_path("", p1, sizeof p1)) == NULL);
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char pfx[PATH_SIZE], signed_path[PATH_SIZE], capture[PATH_SIZE], relative[64];
        char* text;
        host_case = cases[i].name;
        snprintf(relative, sizeof relative, "%s.p12", cases[i].name);
        home_path(relative, pfx, sizeof pfx);
        /* The running authority issues a fresh PKCS#12 under the given common name. The authority
           header file and URL come from the support code. */
        CHECK(run("curl -sf -X POST -H @'%s' -o '%s' "
                  "'%sissue?password=rev-secret&cn=Status+%s'",
                  authority_header, pfx, authority_url, cases[i].name) == 0);
        /* To revoke, the signer's serial is read from its certificate with openssl, and a revoke
           request for that serial is posted to the authority. */
        if (cases[i].revoke)
            CHECK(run("serial=$(openssl pkcs12 -in '%s' -passin pass:rev-secret -nokeys -clcerts "
                      "| openssl x509 -noout -serial | cut -d= -f2) && "
                      "curl -sf -X POST -H @'%s' -o /dev/null "
                      "'%srevoke?serial='$serial",
                      pfx, authority_header, authority_url) == 0);
        snprintf(relative, sizeof relative, "%s.slc", cases[i].name);
        home_path(relative, signed_path, sizeof signed_path);
        CHECK_CODE(
            signedPfx(pki_path("doc.txt", p1, sizeof p1), signed_path, ORG, APP, pfx, "rev-secret"),
            0);
        snprintf(relative, sizeof relative, "%s.out", cases[i].name);
        home_path(relative, capture, sizeof capture);
        CHECK_CODE(verify_capturing(signed_path, capture), cases[i].expect);
        text = read_file(capture, NULL);
        /* The engine may write lines of its own to the same output. */
        CHECK(text != NULL && strstr(text, cases[i].line) != NULL);
        /* The first "Firma" in the capture must be the verdict line itself, so no other verdict
           line may come before it. Engine lines without that word are allowed. */
        CHECK(text != NULL && (strstr(text, "Firma") == strstr(text, cases[i].line)));
        if (text != NULL && strstr(text, cases[i].line) == NULL)
            fprintf(stderr, "[%s] verdict: %s", cases[i].name, text);
        free(text);

        snprintf(relative, sizeof relative, "%s.xml", cases[i].name);
        home_path(relative, capture, sizeof capture);
        text = NULL;
        /* ValidateSignatures returns the same code as VerifySignature, writes an XML report to
           capture, and hands back a summary that must start with the row's summary text. */
        CHECK_CODE(ValidateSignatures(signed_path, capture, ORG, APP, &text), cases[i].expect);
        CHECK(text != NULL && strncmp(text, cases[i].summary, strlen(cases[i].summary)) == 0);
        if (text != NULL && strncmp(text, cases[i].summary, strlen(cases[i].summary)) != 0)
            fprintf(stderr, "[%s] summary: %s", cases[i].name, text);
        free(text);
        text = read_file(capture, NULL);
        /* The report must carry a main-indication value, whichever verdict it holds. */
        CHECK(text != NULL && strstr(text, "urn:etsi:019102:mainindication:") != NULL);
        free(text);
        /* Neither the report nor the summary is needed. */
        CHECK_CODE(ValidateSignatures(signed_path, NULL, ORG, APP, NULL), cases[i].expect);
    }
    /* A missing signed file gives 3 here too. */
    CHECK_CODE(ValidateSignatures(home_path("missing.slc", p1, sizeof p1), NULL, ORG, APP, NULL),
               3);
    return 0;
}

static int case_content_extraction(void) {
    /* folder is the extraction folder below the home, and suffix is appended to it (for example
       "/"). handed is the content path the library is expected to return: below the home when a
       folder is used, otherwise the bare name. */
    struct Case {
        const char* name;
        const char* folder; /* below the home; NULL: none */
        const char* suffix;
        const char* handed; /* below the home, or bare */
    } cases[] = {
        {"folder", "x1", "", "x1/doc.txt"},
        {"folder with slash", "x2", "/", "x2/doc.txt"},
        {"no folder", NULL, "", "doc.txt"},
        {"empty folder text", "", "", "doc.txt"},
    };
    size_t i;
    if (open_home("content_extraction") != 0)
        return 1;
    /* openssl's signature carries no content name: the file's name gives it. */
    home_path("doc.txt.slc", p1, sizeof p1);
    /* Named doc.txt.slc so the content name derived from the file name is "doc.txt". */
    CHECK(copy_file(pki_path("one.slc", p2, sizeof p2), p1) == 0);
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char folder[PATH_SIZE] = "", expected[PATH_SIZE];
        char* name = NULL;
        host_case = cases[i].name;
        /* For a non-empty folder, the directory is created first. With suffix "/", case x2 passes
           "<home>/x2/" and still expects "<home>/x2/doc.txt", so a trailing slash must not double
           up. */
        if (cases[i].folder != NULL && cases[i].folder[0] != '\0') {
            home_path(cases[i].folder, folder, sizeof folder);
            mkdir(folder, 0700);
            strcat(folder, cases[i].suffix);
            home_path(cases[i].handed, expected, sizeof expected);
        } else {
            /* With a null or empty folder, the library is expected to hand back only the name
               "doc.txt". */
            snprintf(expected, sizeof expected, "%s", cases[i].handed);
        }
        CHECK_CODE(
            VerifySignature(p1, cases[i].folder == NULL ? NULL : folder, "", ORG, APP, &name), 0);
        CHECK(name != NULL && strcmp(name, expected) == 0);
        if (name != NULL && cases[i].folder != NULL && cases[i].folder[0] != '\0')
            CHECK(same_file_content(name, pki_path("doc.txt", p3, sizeof p3)));
        if (name != NULL)
            fprintf(stderr, "[%s] handed: %s\n", cases[i].name, name);
        free(name);
    }
    host_case = "nothing written without a folder";
    /* Neither the null-folder row nor the empty-text row may write doc.txt into the home. */
    CHECK(!file_exists(home_path("doc.txt", p3, sizeof p3)));
    return 0;
}

static int case_html_exports(void) {
    /* Codes of the four HTML exports, followed by a verification that asks for an HTML report. */
    int codes[5];
    size_t i;
    if (open_home("html_exports") != 0)
        return 1;
    pki_path("one.slc", p1, sizeof p1);
    codes[0] = ExportToHTMLDoc(p1, home_path("doc.html", p2, sizeof p2), ORG, APP);
    codes[1] = saveSignatureAs(p1, home_path("as.html", p2, sizeof p2), ORG, APP, "ignored");
    codes[2] = ExportSignatureHTML(p1, home_path("sig.html", p2, sizeof p2), ORG, APP);
    codes[3] = ExportDetachedSignatureHTML(pki_path("detached.p7s", p3, sizeof p3),
                                           pki_path("doc.txt", p4, sizeof p4),
                                           home_path("detached.html", p2, sizeof p2), ORG, APP);
    codes[4] = VerifySignature(p1, NULL, home_path("report.html", p2, sizeof p2), ORG, APP, NULL);
    /* p2 holds report.html at this point. The case is skipped only if all four exports gave 6 and
       no report was written; any other mix is checked as a real failure. */
    if (codes[0] == 6 && codes[1] == 6 && codes[2] == 6 && codes[3] == 6 && !file_exists(p2)) {
        printf("SKIP: the engine writes no HTML yet (code 6 from all four exports, "
               "verification %d without a report)\n",
               codes[4]);
        return HOST_SKIP;
    }
    /* Only the four export codes are checked in the loop; the verification code is checked
       separately. */
    for (i = 0; i < 4; ++i)
        CHECK_CODE(codes[i], 0);
    CHECK_CODE(codes[4], 0);
    CHECK(file_exists(home_path("doc.html", p2, sizeof p2)));
    CHECK(file_exists(home_path("detached.html", p2, sizeof p2)));
    CHECK(file_exists(home_path("report.html", p2, sizeof p2)));
    /* Reading failures come before writing: the reader's code. */
    CHECK_CODE(ExportToHTMLDoc(home_path("none.slc", p1, sizeof p1),
                               home_path("n.html", p2, sizeof p2), ORG, APP),
               3);
    return 0;
}

/* ---- certificate store ---------------------------------------------------- */

static const char kHeader[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><certificados>";

static int case_store_xml(void) {
    /* The exact text expected for the home's two store certificates. It shows &, < and > escaped
       in text and attribute order kept. The second certificate has empty given name and surname
       elements and an extra represented-party element. */
    static const char expected[] =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><certificados>"
        "<certificado idUSB=\"-1\" idCert=\"0\" isQualified=\"1\"><nombre>Ana &amp; Co</nombre>"
        "<nif>12345678Z</nif><givenname>Ana</givenname><surname>Test &lt;Uno&gt;</surname>"
        "</certificado>"
        "<certificado idUSB=\"-1\" idCert=\"1\" isQualified=\"0\"><nombre>Rep Test</nombre>"
        "<nif>87654321X</nif><givenname></givenname><surname></surname>"
        "<nifrepresent>B12345678</nifrepresent></certificado></certificados>";
    char* text;
    if (open_home("store_xml") != 0)
        return 1;
    CHECK_CODE(storetoXML(home_path("store.xml", p1, sizeof p1)), 0);
    text = read_file(p1, NULL);
    CHECK(text != NULL && strcmp(text, expected) == 0);
    if (text != NULL && strcmp(text, expected) != 0)
        fprintf(stderr, "got:      %s\nexpected: %s\n", text, expected);
    free(text);
    /* Each chain's own XML beside it. */
    CHECK(file_exists(home_path("store.xml0", p2, sizeof p2)));
    CHECK(file_exists(home_path("store.xml1", p2, sizeof p2)));
    CHECK(!file_exists(home_path("store.xml2", p2, sizeof p2)));
    /* An output path in a folder that does not exist gives 3. */
    CHECK_CODE(storetoXML(home_path("no/such/folder/store.xml", p2, sizeof p2)), 3);
    return 0;
}

static int case_store_xml_empty(void) {
    char* text;
    if (make_home("store_xml_empty") == NULL)
        return 1;
    /* Empties the store before the engine starts, so the engine sees no certificates at all. */
    run("rm -f '%s'/*.p12", home_path("jre/store", p1, sizeof p1));
    CHECK(initializecrypto(home_path("", p1, sizeof p1)) == NULL);
    CHECK_CODE(storetoXML(home_path("empty.xml", p1, sizeof p1)), 0);
    text = read_file(p1, NULL);
    /* With no certificates, the output must be the header followed directly by the closing root
       tag. sizeof - 1 leaves out the terminating zero. */
    CHECK(text != NULL && strncmp(text, kHeader, sizeof kHeader - 1) == 0 &&
          strcmp(text + sizeof kHeader - 1, "</certificados>") == 0);
    free(text);
    return 0;
}

static int case_pkcs12_to_xml(void) {
    struct Case {
        const char *name, *file, *password;
        int expect;
    } cases[] = {{"good", "signer.p12", "pfx-secret", 0},
                 {"wrong password", "signer.p12", "nope", -1},
                 {"not PKCS#12", "doc.txt", "pfx-secret", -1},
                 {"missing", "missing.p12", "pfx-secret", -1}};
    size_t i;
    if (open_home("pkcs12_to_xml") != 0)
        return 1;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        host_case = cases[i].name;
        home_path("chain.xml", p2, sizeof p2);
        /* The previous row's output is removed first, so a leftover file cannot satisfy the
           content check. */
        remove(p2);
        /* Success gives 0. Every failure (wrong password, not PKCS#12, missing file) gives -1
           here, not one of the library's positive codes. */
        CHECK_CODE(pkcs12toxml(cases[i].password, pki_path(cases[i].file, p1, sizeof p1), p2),
                   cases[i].expect);
        char* text = read_file(p2, NULL);
        /* A file naming the signer must exist exactly when the call succeeded. */
        CHECK((text != NULL && strstr(text, "Pfx Signer") != NULL) == (cases[i].expect == 0));
        free(text);
    }
    return 0;
}

static int case_certificate_xml_from_signed(void) {
    char* text;
    if (open_home("certificate_xml_from_signed") != 0)
        return 1;
    /* For one.slc, the first signer's certificate XML is written, and it names the signer. */
    CHECK_CODE(CertificateXMLFromDocumentSigned(pki_path("one.slc", p1, sizeof p1), ORG, APP,
                                                home_path("signer.xml", p2, sizeof p2)),
               0);
    text = read_file(p2, NULL);
    CHECK(text != NULL && strstr(text, "Pfx Signer") != NULL);
    free(text);
    /* The first signer is not trusted. */
    CHECK_CODE(CertificateXMLFromDocumentSigned(pki_path("mixed-reversed.slc", p1, sizeof p1), ORG,
                                                APP, home_path("stranger.xml", p2, sizeof p2)),
               6);
    CHECK(!file_exists(p2));
    /* A missing signed file gives 3. */
    CHECK_CODE(CertificateXMLFromDocumentSigned(pki_path("none.slc", p1, sizeof p1), ORG, APP,
                                                home_path("none.xml", p2, sizeof p2)),
               3);
    return 0;
}

static int case_check_password(void) {
    /* The correct index-0 password is tried again after a wrong one, to show a failed attempt does
       not change or block the key. Indexes 2 and -1 fall outside the two-certificate store and
       give 6. A password that belongs to another certificate gives 1. */
    struct Case {
        int index;
        const char* password;
        int expect;
    } cases[] = {{0, "ana-secret", 0}, {0, "wrong", 1}, {0, "ana-secret", 0}, {1, "rep-secret", 0},
                 {1, "ana-secret", 1}, {2, "x", 6},     {-1, "x", 6}};
    size_t i;
    if (open_home("check_password") != 0)
        return 1;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char name[32];
        /* Labels each check as "index/password", for example "0/wrong". */
        snprintf(name, sizeof name, "%d/%s", cases[i].index, cases[i].password);
        host_case = name;
        CHECK_CODE(checkPaswordCertificate(cases[i].index, cases[i].password), cases[i].expect);
    }
    /* The key still opens with its own password and signs. */
    host_case = "unchanged";
    /* Store index 0 is kept in chain-000001.p12. Signing with that file and its original password
       shows password checks leave the key as it was. */
    CHECK_CODE(signedPfx(pki_path("doc.txt", p1, sizeof p1), home_path("ana.slc", p2, sizeof p2),
                         ORG, APP, home_path("jre/store/chain-000001.p12", p3, sizeof p3),
                         "ana-secret"),
               0);
    return 0;
}

/* A request file of the trusted authority's registration office for the
 * account user/password (the unlock key's fixed parts from the current home's
 * settings), with the given reference; 0 on success. */
static int make_request_file(const char* out, const char* user, const char* password,
                             const char* reference) {
    /* The tool reads the authority data and this home's settings and writes the request file with
       a fixed subject. The exit status of run is returned, so 0 means the file was made. */
    char data[PATH_SIZE], home[PATH_SIZE];
    return run("'%s' request-file --data '%s' --home '%s' --out '%s' --user '%s' --password '%s' "
               "--reference '%s' --cn 'Nuevo Titular' --serialNumber 55555555K --qualified 1 "
               ">/dev/null",
               getenv("SEALKIT_AUTHORITY"), pki_path("ca", data, sizeof data),
               home_path("", home, sizeof home), out, user, password, reference);
}

static int case_install_self_signed(void) {
    char reference[64];
    int before;
    if (open_home("install_self_signed") != 0)
        return 1;
    /* The process id makes each run's reference different. */
    snprintf(reference, sizeof reference, "SK-WRONG-%ld", (long)getpid());
    home_path("request.sig", p1, sizeof p1);
    CHECK_CODE(make_request_file(p1, "ana.user", "Cuenta-1", reference), 0);
    home_path("request.sig~", p2, sizeof p2);
    /* A stale "request.sig~" is planted so the case can show a refused install removes it. */
    CHECK(write_file(p2, "left from before", 16) == 0);
    before = store_count();
    /* The request file does not open with another account. */
    CHECK_CODE(InstallSelfSigned(p1, "new-secret", "wrong-account-password", "ana.user", 1), 7);
    CHECK_CODE(store_count(), before);
    CHECK(!file_exists(p2));
    return 0;
}

static int case_install_self_signed_enrolled(void) {
    char reference[64];
    int before;
    FILE* settings;
    if (open_home("install_self_signed_enrolled") != 0)
        return 1;
    /* The authority must be running before the enrollment URL that points at it is added to the
       settings. */
    CHECK(start_timestamp_authority(0) == 0);
    settings = fopen(home_path("jre/engine.properties", p3, sizeof p3), "a");
    CHECK(settings != NULL);
    /* The explicit return keeps fprintf and fclose from being given a null stream. */
    if (settings == NULL)
        return 1;
    /* Appended after the engine has started in this home; the install is expected to pick up the
       URL from these settings. */
    fprintf(settings, "enrollment.request.url = %senrollment/request\n", authority_url);
    CHECK(fclose(settings) == 0);
    snprintf(reference, sizeof reference, "SK-INSTALL-%ld", (long)getpid());
    home_path("request.sig", p1, sizeof p1);
    CHECK_CODE(make_request_file(p1, "ana.user", "Cuenta-1", reference), 0);
    home_path("request.sig~", p2, sizeof p2);
    before = store_count();

    host_case = "accepted";
    /* An accepted install adds exactly one key and leaves no "request.sig~" behind. */
    CHECK_CODE(InstallSelfSigned(p1, "nuevo-secreto", "Cuenta-1", "ana.user", 1), 0);
    CHECK_CODE(store_count(), before + 1);
    CHECK(!file_exists(p2));
    /* The new key opens with the new password only (the store lists it last). */
    CHECK_CODE(checkPaswordCertificate(before, "nuevo-secreto"), 0);
    CHECK_CODE(checkPaswordCertificate(before, "7095"), 1);
    /* The authority holds the request, waiting to be issued. */
    CHECK_CODE(run("curl -sf -X POST -H @'%s' '%senrollment/pending' | grep -q ' %s$'",
                   authority_header, authority_url, reference),
               0);

    host_case = "refused";
    /* One request per kind of key: the authority refuses the same again, and
     * the chain made for it goes again. */
    CHECK_CODE(InstallSelfSigned(p1, "otro-secreto", "Cuenta-1", "ana.user", 1), 2);
    CHECK_CODE(store_count(), before + 1);
    CHECK(!file_exists(p2));
    CHECK_CODE(checkPaswordCertificate(before, "nuevo-secreto"), 0);
    return 0;
}

/* ---- cipher ----------------------------------------------------------------- */

static int case_cipher(void) {
    /* The name buffer starts as "untouched" so the checks can tell whether a decryption wrote a
       name into it. buffer points into it and is passed by address. */
    char name[SEALKIT_NAME_BUFFER_SIZE] = "untouched";
    char* buffer = name;
    int code;
    if (open_home("cipher") != 0)
        return 1;
    /* A file whose first signer is untrusted is not encrypted at all. */
    CHECK_CODE(CipherFromDocumentSigned(pki_path("other.slc", p1, sizeof p1), ORG, APP,
                                        home_path("other.enc", p2, sizeof p2)),
               6);
    CHECK(!file_exists(p2));
    /* Signed by store certificate 0 (through its own PKCS#12 file). */
    CHECK_CODE(signedPfx(pki_path("doc.txt", p1, sizeof p1), home_path("report.slc", p2, sizeof p2),
                         ORG, APP, home_path("jre/store/chain-000001.p12", p3, sizeof p3),
                         "ana-secret"),
               0);
    /* The envelope and the decrypted copy live in a folder of their own. */
    CHECK(mkdir(home_path("in", p3, sizeof p3), 0700) == 0);
    /* The envelope is made for the certificate that signed report.slc, in the folder "in", so only
       store index 0 can open it. */
    code = CipherFromDocumentSigned(p2, ORG, APP, home_path("in/report.slc.enc", p3, sizeof p3));
    CHECK_CODE(code, 0);
    host_case = "wrong recipient";
    /* Index 1 is not a recipient: the call gives 7 and leaves the name buffer alone. */
    CHECK_CODE(DeCipherDocumentByCertificate(p3, "rep-secret", 1, &buffer), 7);
    CHECK(strcmp(name, "untouched") == 0);
    host_case = "round trip";
    /* Decryption writes the content next to the envelope, under the name it hands back
       ("report.slc"). That file must match the signed file. */
    CHECK_CODE(DeCipherDocumentByCertificate(p3, "ana-secret", 0, &buffer), 0);
    CHECK(strcmp(name, "report.slc") == 0);
    CHECK(same_file_content(home_path("in/report.slc", p4, sizeof p4), p2));
    host_case = "name taken";
    /* The decrypted copy is there now: a second decryption does not replace it. */
    CHECK(write_file(p4, "changed by the user", 19) == 0);
    strcpy(name, "untouched");
    /* The decrypted name already exists: the call gives 4, hands back no name and keeps the user's
       19 bytes unchanged. */
    CHECK_CODE(DeCipherDocumentByCertificate(p3, "ana-secret", 0, &buffer), 4);
    CHECK(strcmp(name, "untouched") == 0);
    {
        size_t size = 0;
        char* kept = read_file(p4, &size);
        CHECK(kept != NULL && size == 19 && memcmp(kept, "changed by the user", 19) == 0);
        free(kept);
    }
    /* No temporary "in/decript" file may be left after the refused decryption. */
    CHECK(!file_exists(home_path("in/decript", p1, sizeof p1)));
    /* An index outside the store gives 6 even with the right password. */
    CHECK_CODE(DeCipherDocumentByCertificate(p3, "ana-secret", 7, &buffer), 6);
    return 0;
}

/* ---- a host killed while the library writes --------------------------------- */

/* A child host: opens its own engine session (never in the parent, whose
 * virtual machine would not survive a fork) and runs one operation. */
static pid_t spawn_host(int add_signature, const char* document) {
    /* In the child, p1 is the document to sign (the large file) and document is the output. When
       adding a signature, document is the signed file itself. The library's code becomes the exit
       status. The parent gets the child's id, or -1 if fork fails. */
    pid_t child = fork();
    if (child == 0) {
        char home_dir[PATH_SIZE], pfx[PATH_SIZE];
        initializecrypto(home_path("", home_dir, sizeof home_dir));
        if (add_signature)
            _exit(addSignatureDocumentByIdCertificate(document, ORG, APP, 0, "ana-secret", 2));
        _exit(signedPfx(p1, document, ORG, APP, pki_path("signer.p12", pfx, sizeof pfx),
                        "pfx-secret"));
    }
    return child;
}

/* The size of the replacement file being written beside target (a hidden
 * ".<name>.<random>.part"), -1 while there is none. */
static long partial_size(const char* target) {
    /* target must contain a slash: the folder is everything before the last one, and the prefix is
       "." plus the file name plus "."; for "/h/target.slc", names starting with ".target.slc." and
       ending with ".part" in "/h" match. */
    char folder[PATH_SIZE], prefix[PATH_SIZE];
    const char* slash = strrchr(target, '/');
    long size = -1;
    DIR* dir;
    struct dirent* entry;
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - target), target);
    snprintf(prefix, sizeof prefix, ".%s.", slash + 1);
    dir = opendir(folder);
    if (dir == NULL)
        return -1;
    while ((entry = readdir(dir)) != NULL) {
        size_t length = strlen(entry->d_name);
        /* length > 5 guarantees the ".part" comparison stays inside the name. If several files
           match, the size of the last one read is returned. */
        if (strncmp(entry->d_name, prefix, strlen(prefix)) == 0 && length > 5 &&
            strcmp(entry->d_name + length - 5, ".part") == 0) {
            char path[PATH_SIZE * 2];
            struct stat info;
            snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
            /* A file that disappears between readdir and stat is skipped. size then stays -1
               unless another match is found. */
            if (stat(path, &info) == 0)
                size = (long)info.st_size;
        }
    }
    closedir(dir);
    return size;
}

static int case_kill_during_write(void) {
    /* 64 << 20 is 67108864 bytes. The file is made large enough that writing the signed copy takes
       long enough to be caught part-way. */
    const size_t size = 64u << 20;
    char saved[PATH_SIZE], target[PATH_SIZE];
    pid_t child;
    int seen = 0, status = 0, i;
    if (make_home("kill_during_write") == NULL || start_timestamp_authority(1) != 0)
        return 1;
    /* The document to protect: a large signed file. */
    home_path("big.bin", p1, sizeof p1);
    CHECK(run("head -c %zu /dev/urandom > '%s'", size, p1) == 0);
    home_path("target.slc", target, sizeof target);
    /* A first child signs big.bin into target.slc and must exit with 0. A copy of that result is
       kept to compare against after the kill. */
    child = spawn_host(0, target);
    CHECK(child > 0 && waitpid(child, &status, 0) == child);
    CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CHECK(copy_file(target, home_path("saved.slc", saved, sizeof saved)) == 0);

    /* Add a signature to it, and kill the host once it writes. */
    child = spawn_host(1, target);
    CHECK(child > 0);
    /* Polls every millisecond, up to 120000 times (about two minutes of sleeping). It stops as
       soon as a non-empty partial file appears, or when the child exits on its own before writing. */
    for (i = 0; i < 120000 && !seen; ++i) {
        struct timespec pause = {0, 1000000};
        if (partial_size(target) > 0)
            seen = 1;
        else if (waitpid(child, &status, WNOHANG) == child)
            break;
        else
            nanosleep(&pause, NULL);
    }
    if (seen) {
        /* The host is killed while the replacement is still being written. */
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else {
        fprintf(stderr, "[kill_during_write] the host ended (status %d) before writing\n", status);
    }
    CHECK(seen);
    /* status comes from the kill in this case. If the child ended on its own, this check fails
       along with the one before. */
    CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    /* The original is whole and still verifies. */
    CHECK(same_file_content(target, saved));
    CHECK(openssl_verifies(target, home_path("target.out", p4, sizeof p4)));
    CHECK(same_file_content(p4, p1));
    remove(p4);
    return 0;
}

/* A case's command-line name and the function that runs it. The function returns 0 when it ran to
   the end; any other value is the process exit code. */
struct HostCase {
    const char* name;
    int (*run)(void);
};

/* The order here is the order --list prints. Each name is what the process takes as its single
   argument. */
static const struct HostCase kCases[] = {
    {"initialize_twice", case_initialize_twice},
    {"config_proxy", case_config_proxy},
    {"signed_pfx", case_signed_pfx},
    {"signed_notary", case_signed_notary},
    {"timestamp_modes", case_timestamp_modes},
    {"add_to_unsigned", case_add_to_unsigned},
    {"verify", case_verify},
    {"revoked_signer", case_revoked_signer},
    {"content_extraction", case_content_extraction},
    {"html_exports", case_html_exports},
    {"store_xml", case_store_xml},
    {"store_xml_empty", case_store_xml_empty},
    {"pkcs12_to_xml", case_pkcs12_to_xml},
    {"certificate_xml_from_signed", case_certificate_xml_from_signed},
    {"check_password", case_check_password},
    {"install_self_signed", case_install_self_signed},
    {"install_self_signed_enrolled", case_install_self_signed_enrolled},
    {"cipher", case_cipher},
    {"kill_during_write", case_kill_during_write},
};

int main(int argc, char** argv) {
    size_t i;
    /* --list prints every case name, one per line, and exits with 0. */
    if (argc == 2 && strcmp(argv[1], "--list") == 0) {
        for (i = 0; i < sizeof kCases / sizeof kCases[0]; ++i)
            printf("%s\n", kCases[i].name);
        return 0;
    }
    /* Any argument count other than one gives usage code 2; an unknown name gives 2 as well. */
    if (argc != 2) {
        fprintf(stderr, "usage: host_tests CASE | --list\n");
        return 2;
    }
    for (i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
        if (strcmp(argv[1], kCases[i].name) == 0) {
            int result;
            /* host_case starts as the case's own name. Cases then switch it to label their
               individual checks. */
            host_case = kCases[i].name;
            result = kCases[i].run();
            /* A nonzero return (setup failure or HOST_SKIP) becomes the exit code as it is. Failed
               checks are not reported in that situation. */
            if (result != 0)
                return result;
            if (host_failures != 0)
                fprintf(stderr, "[%s] %d check(s) failed\n", kCases[i].name, host_failures);
            /* Otherwise the process exits with 0 only if no check failed, and with 1 if any did. */
            return host_failures == 0 ? 0 : 1;
        }
    }
    fprintf(stderr, "no case %s\n", argv[1]);
    return 2;
}
