#pragma once
// The signing procedure of the wizard's final page, from the wizard's
// settings to the files on disk:
//   1. the signed data: readSignedData of a detached pair or of an existing
//      signed file, or initSignedData of the document (not for a PDF
//      signature); failure: row 1204 failed, message 252;
//   2-3. rows 1203, 1204 and 1205 done;
//   4. sign: SignedPDF for a PDF signature; addSignature for a provisional
//      (self-signed) chain; otherwise addTimestampedSignature with the first
//      responder of the time-stamp service (maker "Kelvora", the responder
//      name). A failed time stamp marks row 1206 failed; the engine then
//      has added nothing, so the signature is added without a time stamp
//      (addSignature) and saved, and the result says so;
//      SignedPDF or addSignature failing: row 1205 failed, message 251,
//      nothing saved;
//   5. save: saveSignedData (enveloping), exportToHTMLDoc to the
//      interpretable output when that is asked (saveSignedData would write
//      CMS under an HTML name), or saveSignatures and, when the original copy path
//      differs from the document, saveSignedContent to it; failure: row
//      1207 failed, message 250;
//   6. the interpretable rendering into %TEMP%/temp.html (with the report
//      template when there is one); a failure shows message 249 and the
//      procedure goes on; row 1207 done.
// The mails and the end page's buttons that follow belong to the wizard.

#include "app/language/CorvaneIds.h"
#include "app/signing/SigningProgress.h"
#include "bridge/Owned.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"

#include <string>

namespace signing {

inline constexpr const char* kTimestampMaker = "Kelvora";
inline constexpr const char* kDefaultResponder = "Timestamp Service";
inline constexpr const char* kInvoiceResponder = "Timestamp Service eFactura";

// The row numbers (controls of the final page).
enum Row {
    kRowStatus = ids::IDC_ROW_STATUS,
    kRowAuthentication = ids::IDC_ROW_AUTHENTICATION,
    kRowSignature = ids::IDC_ROW_SIGNATURE,
    kRowTimestamp = ids::IDC_ROW_TIMESTAMP,
    kRowSaving = ids::IDC_ROW_SAVING,
    kRowMail = ids::IDC_ROW_MAIL,
};

// The messages of the procedure, each with the engine's code.
enum ProcedureMessage {
    kMessageExportFailed = ids::IDS_HTML_EXPORT_FAILED,
    kMessageSaveFailed = ids::IDS_SAVE_FAILED,
    kMessageAddFailed = ids::IDS_ADD_SIGNATURE_FAILED,
    kMessageInitFailed = ids::IDS_INIT_SIGNATURE_FAILED,
};

struct SigningJob {
    std::string document;
    std::string outputPath;
    std::string interpretableOutputPath;
    std::string existingSignedFile; // extending an enveloped or interpretable file
    std::string detachedOriginal;   // extending a detached pair: the original
    std::string originalCopyPath;   // detached output: where the original goes too
    bool enveloping = true;
    bool extending = false;
    bool detachedPairGiven = false;
    bool pdfSignature = false;
    bool interpretable = false;
    std::string responderName; // already defaulted (ResponderNameFor)
    std::string password;
    std::string reportTemplate; // the signature report template; empty: none
    std::string renderingPath;  // where the interpretable rendering goes
};

enum class SigningStatus {
    NotSigned,              // nothing was saved (a message said why)
    Signed,                 // saved, with a time stamp where one was due
    SignedWithoutTimestamp, // saved, but the time stamp failed
};

struct SigningResult {
    SigningStatus status = SigningStatus::NotSigned;
    int code = 0;                                            // the failing engine code, or 0
    bridge::Owned<bridge::Signature::Data::SignedData> data; // none for a PDF signature
    bool selfSigned = false;
    bool rendered = false; // the interpretable rendering was written
    bool timestamped = false;
};

// The responder name to use: the given one, else the default of the mode.
std::string ResponderNameFor(const std::string& given, bool invoiceMode);

SigningResult
RunSigningProcedure(bridge::Signature::SignatureService& service,
                    const bridge::Certificate::Chain::PrivateKeyCertificateChain& chain,
                    const SigningJob& job, SigningProgress& progress);

} // namespace signing
