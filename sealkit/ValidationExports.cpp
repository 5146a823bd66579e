// ValidateSignatures: every signature's verdict with its reason, and the
// machine-readable validation report.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "sealkit/CallerText.h"
#include "sealkit/ExportGuard.h"

#include "bridge/CryptoService.h"
#include "bridge/signature/DocumentValidation.h"
#include "bridge/signature/SignatureService.h"

#include "platform/Text.h"

using namespace sealkit;

namespace {

using bridge::Signature::Validation::DocumentValidation;

// Validates signedPath through a service for organisation and application, then optionally writes
// the XML report and the summary lines. It returns kSuccess or kBadFormat from the total verdict,
// or the first failing bridge code.
int ValidateFile(const char* signedPath, const char* xmlPath, const char* organisation,
                 const char* application, char** summary) {
    bridge::Owned<bridge::Signature::SignatureService> service(
        bridge::getSignatureService(Text(organisation), Text(application)));
    if (!service)
        return bridge::kOtherFailure;
    DocumentValidation* raw = nullptr;
    const int read = service->validate(platform::Utf8ToUtf16(Text(signedPath)), &raw);
    // The validation is owned before read is checked, so it is released on every return.
    bridge::Owned<DocumentValidation> validation(raw);
    if (read != bridge::kSuccess)
        return read;
    // The XML report is written only for a non-empty path. A failed write returns before summary
    // is filled, leaving it null.
    if (xmlPath != nullptr && xmlPath[0] != '\0') {
        if (const int code = validation->writeXML(platform::Utf8ToUtf16(xmlPath));
            code != bridge::kSuccess)
            return code;
    }
    if (summary != nullptr) {
        char16_t* lines = nullptr;
        if (const int code = validation->getSummary(&lines); code != bridge::kSuccess)
            return code;
        bridge::OwnedWide owned(lines);
        *summary = platform::DuplicateForCaller(platform::Utf16ToUtf8(owned.get()));
    }
    bool passed = false;
    if (const int code = validation->isTotalPassed(&passed); code != bridge::kSuccess)
        return code;
    // A validation that completed but whose total verdict fails is reported as kBadFormat.
    return passed ? bridge::kSuccess : bridge::kBadFormat;
}

} // namespace

extern "C" int SEALKIT_CALL ValidateSignatures(const char* signedPath, const char* xmlPath,
                                               const char* organisation, const char* application,
                                               char** summary) {
    // *summary is cleared before anything runs, so on every failing path the caller finds nullptr
    // rather than an old value.
    if (summary != nullptr)
        *summary = nullptr;
    return Guarded("ValidateSignatures", int(bridge::kOtherFailure), [&] {
        return ValidateFile(signedPath, xmlPath, organisation, application, summary);
    });
}
