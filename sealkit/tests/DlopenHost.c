/* A host that loads the library at run time, as a program in another
 * language would: every export is found by its undecorated name, and a
 * document is signed and verified through the pointers. */
#define _POSIX_C_SOURCE 200809L
#include "HostSupport.h"

#include "sealkit.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The names looked up with dlsym below. Each must resolve exactly as written, undecorated, which
   holds because SEALKIT_CALL expands to nothing outside 32-bit Windows. */
static const char* const kExports[] = {"initializecrypto",
                                       "finalizecrypto",
                                       "configProxy",
                                       "signedDocumentByIdCertificatebyTimeStampService",
                                       "signedDocumentByIdCertificate2_0",
                                       "sinedDocumentByIdCertificate",
                                       "addSignatureDocumentByIdCertificatebyTimeStampService",
                                       "addSignatureDocumentByIdCertificate",
                                       "signedPfx",
                                       "signedNotary",
                                       "VerifySignature",
                                       "ExportToHTMLDoc",
                                       "saveSignatureAs",
                                       "ExportSignatureHTML",
                                       "ExportDetachedSignatureHTML",
                                       "storetoXML",
                                       "pkcs12toxml",
                                       "CertificateXMLFromDocumentSigned",
                                       "checkPaswordCertificate",
                                       "InstallSelfSigned",
                                       "CipherFromDocumentSigned",
                                       "DeCipherDocumentByCertificate"};

/* The pointer types repeat the header's prototypes, SEALKIT_CALL included, so a call through them
   uses the same convention as the export it points to. */
typedef char*(SEALKIT_CALL* InitializeFn)(const char*);
typedef int(SEALKIT_CALL* FinalizeFn)(void);
typedef int(SEALKIT_CALL* SignedPfxFn)(const char*, const char*, const char*, const char*,
                                       const char*, const char*);
typedef int(SEALKIT_CALL* VerifyFn)(const char*, const char*, const char*, const char*, const char*,
                                    char**);

int main(void) {
    char doc[4096], out[4096], pfx[4096];
    char* name = NULL;
    size_t i;
    void* library;
    const char* home;
    host_case = "dlopen";
    /* RTLD_NOW resolves every undefined symbol of the library at load, so a missing dependency
       fails here and not at the first call. RTLD_LOCAL keeps its symbols out of later global
       lookups. */
    library = dlopen(SEALKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    /* host_case is set per name so that a failed CHECK reports which export is missing. */
    for (i = 0; i < sizeof kExports / sizeof kExports[0]; ++i) {
        host_case = kExports[i];
        CHECK(dlsym(library, kExports[i]) != NULL);
    }
    /* Nothing of the library's insides is visible. */
    host_case = "hidden";
    /* A name outside the export list must not be found in the loaded library. */
    CHECK(dlsym(library, "_ZN6bridge17OpenEngineSessionEv") == NULL);

    host_case = "dlopen";
    /* A fresh home copied from the template gives this case its own store and settings. */
    home = make_home("dlopen");
    CHECK(home != NULL);
    InitializeFn initialize = (InitializeFn)dlsym(library, "initializecrypto");
    FinalizeFn finalize = (FinalizeFn)dlsym(library, "finalizecrypto");
    SignedPfxFn sign = (SignedPfxFn)dlsym(library, "signedPfx");
    VerifyFn verify = (VerifyFn)dlsym(library, "VerifySignature");
    /* Calling through a NULL pointer would crash, and the CHECKs above only count failures, so the
       test stops here. */
    if (initialize == NULL || finalize == NULL || sign == NULL || verify == NULL || home == NULL)
        return 1;
    /* initializecrypto always returns NULL, so any other value is a failure. */
    CHECK(initialize(home) == NULL);
    CHECK_CODE(sign(pki_path("doc.txt", doc, sizeof doc), home_path("d.slc", out, sizeof out),
                    "Org", "App", pki_path("signer.p12", pfx, sizeof pfx), "pfx-secret"),
               0);
    /* With contentFolder and reportPath both "", no report or content is written, and name
       receives only the bare content file name, which is why it must equal "doc.txt". */
    CHECK_CODE(verify(out, "", "", "Org", "App", &name), 0);
    CHECK(name != NULL && strcmp(name, "doc.txt") == 0);
    /* The text was allocated by the library with malloc, so it is released with free of the same C
       library. */
    free(name);
    CHECK_CODE(finalize(), 0);
    if (host_failures != 0)
        fprintf(stderr, "%d check(s) failed\n", host_failures);
    /* The exit status is 0 only when no CHECK or CHECK_CODE failed. */
    return host_failures == 0 ? 0 : 1;
}
