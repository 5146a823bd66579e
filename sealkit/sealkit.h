/*
 * sealkit: signing, verification, certificate-store and cipher operations of
 * the Corvane crypto engine for host programs written in C (or any language
 * with a C foreign-function interface).
 *
 * Contract shared by every function below:
 *
 *  - Texts are zero-terminated UTF-8 here (the system's 8-bit code page on
 *    Windows). Paths are ordinary file-system paths.
 *  - Threads: call initializecrypto once, then call every function from that
 *    same thread. A call from another thread fails with 6 and touches nothing.
 *  - Order: initializecrypto, optionally configProxy, any operations,
 *    finalizecrypto. After finalizecrypto no operation may be called until
 *    initializecrypto is called again.
 *  - The Java engine runs inside the host process, started from
 *    <home>/jre. When it cannot be started the process ENDS (exit code 2: no
 *    application home; 6: the JVM library is missing or broken; 1: the VM
 *    could not be created).
 *  - No C++ or Java exception ever leaves a function; failures are returned.
 *  - Trace lines go to standard output. SEALKIT_TRACE=off in the environment
 *    silences them; the verdict lines of VerifySignature are always written.
 *  - Texts the library hands out are allocated with malloc: the caller
 *    releases them with free() of the same C library.
 *  - Files written over an existing file (a signature added to a document,
 *    an output that already exists) are written next to it and renamed over
 *    it, so a failure never leaves a damaged or empty file behind.
 *
 * Result codes (the int results, unless a function says otherwise):
 *   0  success
 *   1  the private key cannot be used: wrong password or unrecoverable key
 *   2  the remote service (time stamp, authority) failed or refused
 *   3  a file could not be opened or created
 *   4  input/output or communication failure
 *   5  the service did not authorise the user
 *   6  any other failure: no certificate at that index, an engine function
 *      that is missing, an unexpected error
 *   7  bad format or invalid data; VerifySignature also gives 7 when a
 *      signature is invalid
 *
 * Certificates of the local store (<home>/jre/store) are chosen by index:
 * the 0-based position in the store's list, provisional chains included.
 */
#ifndef SEALKIT_H
#define SEALKIT_H

/* The calling convention: the Win32 API convention on 32-bit Windows,
 * nothing elsewhere. configProxy keeps the C convention everywhere. */
#if defined(_WIN32) && !defined(_WIN64)
#define SEALKIT_CALL __stdcall
#define SEALKIT_CDECL __cdecl
#else
#define SEALKIT_CALL
#define SEALKIT_CDECL
#endif

/* The size of the buffer DeCipherDocumentByCertificate writes a name into. */
#define SEALKIT_NAME_BUFFER_SIZE 260

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library lifecycle and configuration ---------------------------- */

/* Opens the engine session with homePath as the application home (the
 * folder that holds jre/; at most 254 bytes; "" = the host program's
 * folder). Calling it again reuses the running engine, reloads its class
 * tables and replaces the home. Always returns NULL; a NULL homePath does
 * nothing. Failure to start the engine ends the process (see above). */
char* SEALKIT_CALL initializecrypto(const char* homePath);

/* Releases the engine's class tables; the engine itself keeps running for
 * a later initializecrypto. Always returns 0. */
int SEALKIT_CALL finalizecrypto(void);

/* The engine's proxy for its outgoing connections (time stamps, status).
 * host "" changes nothing. port: leading decimal digits (none = 0). When
 * useAuthentication is exactly "1", user and password are set as the
 * proxy login. Always returns 0. Allowed before initializecrypto (the
 * engine then starts with the host program's folder as home). */
int SEALKIT_CDECL configProxy(const char* host, const char* port, const char* useAuthentication,
                              const char* user, const char* password);

/* ---- Signing --------------------------------------------------------- */
/* mode: 0 = write an HTML signed document to outPath; 2 = write the signed
 * document (CMS with the content inside, .slc) to outPath; any other value =
 * sign (the time stamp is fetched) and write nothing, result 0.
 * organisation / application: who calls (the application's name and
 * version). tsName: the time-stamp service, "Timestamp Service" where a
 * function takes none. password: the password of the chosen key. */

/* Signs docPath with the store certificate at index, with a time stamp. */
int SEALKIT_CALL signedDocumentByIdCertificatebyTimeStampService(
    const char* tsName, const char* docPath, const char* outPath, const char* organisation,
    const char* application, int index, const char* password, int mode);
/* The same with tsName "Timestamp Service". */
int SEALKIT_CALL signedDocumentByIdCertificate2_0(const char* docPath, const char* outPath,
                                                  const char* organisation, const char* application,
                                                  int index, const char* password, int mode);
/* The same with tsName "Timestamp Service" and mode 2. */
int SEALKIT_CALL sinedDocumentByIdCertificate(const char* docPath, const char* outPath,
                                              const char* organisation, const char* application,
                                              int index, const char* password);
/* Adds a time-stamped signature to the signed file docPath and writes the
 * result back over docPath (next to it, then renamed). A file that is not a
 * signed document gives the reader's code (3, 4 or 7) and stays unchanged. */
int SEALKIT_CALL addSignatureDocumentByIdCertificatebyTimeStampService(
    const char* tsName, const char* docPath, const char* organisation, const char* application,
    int index, const char* password, int mode);
/* The same with tsName "Timestamp Service". */
int SEALKIT_CALL addSignatureDocumentByIdCertificate(const char* docPath, const char* organisation,
                                                     const char* application, int index,
                                                     const char* password, int mode);
/* Signs docPath (no time stamp) with the first chain of the PKCS#12 file
 * pfxPath, opened and used with pfxPassword; writes the signed document to
 * outPath. A file that cannot be opened as PKCS#12 gives 6. */
int SEALKIT_CALL signedPfx(const char* docPath, const char* outPath, const char* organisation,
                           const char* application, const char* pfxPath, const char* pfxPassword);
/* Signs docPath (no time stamp) with the engine's built-in key; writes the
 * signed document to outPath. */
int SEALKIT_CALL signedNotary(const char* docPath, const char* outPath, const char* organisation,
                              const char* application);

/* ---- Verification, reports, export ----------------------------------- */

/* Verifies every signature of signedPath (at most four). Writes one verdict
 * line per signature to standard output: "Firma válida: <name>",
 * "Firma inválida" or "Firma inválida por el estado del certificado"
 * (revoked or unknown). Result: 0 all valid (also for no signature), 7 one
 * or more invalid, or the reader's code (3, 4, 7, 6) when the file cannot
 * be read; then nothing else happens. With result 0 or 7:
 *  - reportPath not NULL and not "": the HTML verification report is
 *    written there (its own failure does not change the result);
 *  - contentName receives a new text (free it with free()): with
 *    contentFolder not NULL and not "", the path contentFolder/<name> where
 *    the signed content is written; otherwise the bare content file name and
 *    nothing is written. contentName may be NULL when not wanted. */
int SEALKIT_CALL VerifySignature(const char* signedPath, const char* contentFolder,
                                 const char* reportPath, const char* organisation,
                                 const char* application, char** contentName);
/* Validates every signature of signedPath as the European validation
 * standard does (ETSI EN 319 102-1): each gets an indication (TOTAL-PASSED,
 * TOTAL-FAILED, INDETERMINATE) and a sub-indication, with the certificate's
 * status asked by OCSP. A certificate revoked or expired after a signature's
 * time stamp leaves that signature valid. Nothing is written to standard
 * output.
 *  - xmlPath not NULL and not "": the validation report, in the structure
 *    of ETSI TS 119 102-2 (XML; the engine's README lists its elements), is
 *    written there (a failure to write it is the result);
 *  - summary not NULL: receives a new text (free it with free()), one line
 *    per signature, "1 Ana Bars: valid, time-stamped 2026-12-13 10:02 UTC"
 *    or "2 Juan Pérez: INVALID — content changed since signing
 *    (HASH_FAILURE)", or one line "not a signed file — ..." for a file that
 *    holds no signature.
 * Result: 0 every signature is TOTAL-PASSED; 7 one is not, or the file holds
 * no signature (not CMS signed data, or signed data without a signer); 3 the
 * file cannot be opened; 4 input/output failure; 6 otherwise. Every
 * signature counts, not only the first four. */
int SEALKIT_CALL ValidateSignatures(const char* signedPath, const char* xmlPath,
                                    const char* organisation, const char* application,
                                    char** summary);
/* The signed file as an HTML signed document at outPath. Result: the
 * reader's code when reading fails, else the writer's. */
int SEALKIT_CALL ExportToHTMLDoc(const char* signedPath, const char* outPath,
                                 const char* organisation, const char* application);
/* The same as ExportToHTMLDoc; unused is ignored. */
int SEALKIT_CALL saveSignatureAs(const char* signedPath, const char* outPath,
                                 const char* organisation, const char* application,
                                 const char* unused);
/* An HTML page of the signatures of signedPath at htmlPath. */
int SEALKIT_CALL ExportSignatureHTML(const char* signedPath, const char* htmlPath,
                                     const char* organisation, const char* application);
/* The same for a detached signature (signaturePath) over contentPath. */
int SEALKIT_CALL ExportDetachedSignatureHTML(const char* signaturePath, const char* contentPath,
                                             const char* htmlPath, const char* organisation,
                                             const char* application);

/* ---- Certificate store ---------------------------------------------- */

/* Writes a summary of the local store to xmlPath (one line of ISO-8859-1
 * XML: <certificados> with one <certificado idUSB="-1" idCert="i"
 * isQualified="0|1"> per chain holding <nombre>, <nif>, <givenname>,
 * <surname> and, when present, <nifrepresent>; values are XML-escaped) and
 * each chain's own XML to xmlPath followed by its index (a.xml0, a.xml1...).
 * Returns 0, or 3 when the summary cannot be written. A side file that
 * cannot be written is left out. */
int SEALKIT_CALL storetoXML(const char* xmlPath);
/* The XML of the first chain of a PKCS#12 file at xmlPath. Returns -1 when
 * the file cannot be opened as PKCS#12 with pfxPassword, else a result
 * code (6 when it holds no chain). */
int SEALKIT_CALL pkcs12toxml(const char* pfxPassword, const char* pfxPath, const char* xmlPath);
/* The XML of the first signer's chain of signedPath at xmlPath. The
 * reader's code when the file cannot be read; 6 when the first signature
 * does not verify or the XML cannot be written; 0 otherwise. */
int SEALKIT_CALL CertificateXMLFromDocumentSigned(const char* signedPath, const char* organisation,
                                                  const char* application, const char* xmlPath);
/* 0 when password opens the key of the store certificate at index, 1 when
 * it does not, 6 on other failures. The password never changes. */
int SEALKIT_CALL checkPaswordCertificate(int index, const char* password);
/* Creates a provisional key in the local store from seed (a request file of
 * the registration office, opened with the account user and password),
 * sends its certification request to the authority and protects the key
 * with newPassword. keyKind selects the kind of key the request asks for.
 * Returns the code of the last step that ran: 7 when the request file does
 * not open with the account or does not ask for that kind, 3 when it is
 * missing, 2 when the authority refuses, 4 when it cannot be reached. On any
 * failure the provisional chain is removed again; the temporary file seed~
 * is always deleted. */
int SEALKIT_CALL InstallSelfSigned(const char* seed, const char* newPassword,
                                   const char* accountPassword, const char* accountUser,
                                   int keyKind);

/* ---- Cipher ----------------------------------------------------------- */

/* Encrypts signedPath for the person who signed it first, into outPath.
 * The reader's code when it cannot be read; 6 when the first signature does
 * not verify (nothing is written) or the encryption fails; 0 on success. */
int SEALKIT_CALL CipherFromDocumentSigned(const char* signedPath, const char* organisation,
                                          const char* application, const char* outPath);
/* Decrypts cipheredPath with the key of the store certificate at index,
 * into the folder of cipheredPath under the source file name recorded in
 * it (its last path element only; "decript" when it records none). 6 when
 * there is no certificate at index; 7 for a wrong password, a file for
 * another recipient or a damaged file; 3 when cipheredPath cannot be
 * opened; 4 input/output, and 4 when a file of the source name is already
 * there (it is never replaced). On success the file name (without folder) is copied into
 * the buffer *nameBuffer, which the caller provides with at least
 * SEALKIT_NAME_BUFFER_SIZE bytes; on failure it is left as it was. */
int SEALKIT_CALL DeCipherDocumentByCertificate(const char* cipheredPath, const char* password,
                                               int index, char** nameBuffer);

#ifdef __cplusplus
}
#endif

#endif /* SEALKIT_H */
