// VerifySignature and the four HTML exports.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "bridge/Trace.h"
#include "bridge/signature/SignatureService.h"
#include "domain/SignedFile.h"
#include "sealkit/CallerText.h"
#include "sealkit/ExportGuard.h"
#include "sealkit/FileNames.h"

#include "platform/Text.h"

#include <string>

using namespace sealkit;

namespace {

using domain::SignedFile;

// One signature: valid, or invalid (a line says which). A status that
// cannot be obtained does not make a signature invalid.
bool CheckSignature(const SignedFile& file, std::size_t index) {
    const domain::SignatureCheck check = file.Check(index, true);
    // Invalidity is reported before revocation is looked at, so an invalid signature prints only
    // the first verdict.
    if (!check.valid) {
        bridge::Verdict("Firma inválida\n");
        return false;
    }
    if (check.revoked) {
        bridge::Verdict("Firma inválida por el estado del certificado\n");
        return false;
    }
    // Only a valid, unrevoked signature names its signer in the verdict.
    bridge::Verdict("Firma válida: %s\n", check.signer.c_str());
    return true;
}

// Hands the content file name (or the path the content goes to) to the
// caller and writes the content when a folder is given.
void DeliverContent(const SignedFile& file, const char* contentFolder, char** contentName) {
    const auto contentFileName = file.ContentFileName();
    // A document with no content file name hands nothing back: contentName is left as it was and
    // nothing is saved.
    if (!contentFileName)
        return;
    // The name comes from inside the document: its last element only.
    const std::string name = LastPathElement(*contentFileName, "content");
    // Without a folder the caller gets the bare name and nothing is written. With folder "/out" or
    // "/out/" and name "a.pdf", both give "/out/a.pdf".
    std::string handed = name;
    const bool toFolder = contentFolder != nullptr && contentFolder[0] != '\0';
    if (toFolder) {
        std::string folder = contentFolder;
        // back() is reached only for a non-empty folder, which toFolder has already checked.
        const bool append = folder.back() != '/';
        bridge::Trace(append ? "si" : "no");
        if (append)
            folder += '/';
        handed = folder + name;
    }
    if (contentName != nullptr)
        *contentName = platform::DuplicateForCaller(handed);
    if (toFolder)
        (void)file.SaveContent(handed);
}

// Opens the signed file, checks every signature, then writes the report and hands over the
// content. It returns kSuccess, kBadFormat or the first failing code.
int VerifyFile(const char* signedPath, const char* contentFolder, const char* reportPath,
               const char* organisation, const char* application, char** contentName) {
    SignedFile file;
    int result = domain::CodeOf(
        file.OpenWithService(Text(organisation), Text(application), Text(signedPath)));
    if (result != bridge::kSuccess)
        return result;
    result = domain::CodeOf(file.ListSignatures());
    if (result != bridge::kSuccess)
        return result;
    bool invalid = false;
    // The loop does not stop at the first invalid signature, so every signature gets its verdict
    // line.
    for (std::size_t i = 0; i < file.SignatureCount(); ++i)
        if (!CheckSignature(file, i))
            invalid = true;
    // With no signatures at all, invalid stays false, so an empty list gives kSuccess unless the
    // visible-part check replaces it.
    result = invalid ? bridge::kBadFormat : bridge::kSuccess;
    if (file.IsInterpretable()) {
        // The visible part of an HTML document is checked by the engine; its
        // code replaces the outcome above.
        bool matches = false;
        result = domain::CodeOf(file.CheckVisiblePart(&matches));
    }
    // kBadFormat still counts as verified: a document with an invalid signature gets its report
    // and its content, and the caller tells the two apart by the code.
    const bool verified = result == bridge::kSuccess || result == bridge::kBadFormat;
    if (verified && reportPath != nullptr && reportPath[0] != '\0')
        (void)file.WriteVerificationReport(reportPath);
    // Any other code, from opening, listing or the visible-part check, returns before the report
    // and the content are produced.
    if (!verified)
        return result;
    DeliverContent(file, contentFolder, contentName);
    return result;
}

// Reads signedPath and writes it with one of the service's HTML writers.
template <typename Write>
int ExportSigned(const char* exportName, const char* signedPath, const char* organisation,
                 const char* application, Write&& write) {
    return Guarded(exportName, int(bridge::kOtherFailure), [&] {
        SignedFile file;
        const int code = domain::CodeOf(
            file.OpenWithService(Text(organisation), Text(application), Text(signedPath)));
        // The writer runs only when the file opened; otherwise the open's own code is returned.
        return code != bridge::kSuccess ? code : write(file);
    });
}

} // namespace

extern "C" int SEALKIT_CALL VerifySignature(const char* signedPath, const char* contentFolder,
                                            const char* reportPath, const char* organisation,
                                            const char* application, char** contentName) {
    return Guarded("VerifySignature", int(bridge::kOtherFailure), [&] {
        return VerifyFile(signedPath, contentFolder, reportPath, organisation, application,
                          contentName);
    });
}

extern "C" int SEALKIT_CALL ExportToHTMLDoc(const char* signedPath, const char* outPath,
                                            const char* organisation, const char* application) {
    return ExportSigned("ExportToHTMLDoc", signedPath, organisation, application,
                        [&](SignedFile& file) {
                            // The output path is converted from UTF-8 to UTF-16 for the service,
                            // which writes the opened document's data with exportToHTMLDoc.
                            return file.Service()->exportToHTMLDoc(
                                file.Data(), platform::Utf8ToUtf16(Text(outPath)));
                        });
}

extern "C" int SEALKIT_CALL saveSignatureAs(const char* signedPath, const char* outPath,
                                            const char* organisation, const char* application,
                                            const char* /*unused*/) {
    // Forwards to ExportToHTMLDoc; the last argument plays no part.
    return ExportToHTMLDoc(signedPath, outPath, organisation, application);
}

extern "C" int SEALKIT_CALL ExportSignatureHTML(const char* signedPath, const char* htmlPath,
                                                const char* organisation, const char* application) {
    return ExportSigned(
        "ExportSignatureHTML", signedPath, organisation, application, [&](SignedFile& file) {
            // Opens the document the same way as ExportToHTMLDoc but uses the service's
            // exportToHTML writer.
            return file.Service()->exportToHTML(file.Data(), platform::Utf8ToUtf16(Text(htmlPath)));
        });
}

extern "C" int SEALKIT_CALL ExportDetachedSignatureHTML(const char* signaturePath,
                                                        const char* contentPath,
                                                        const char* htmlPath,
                                                        const char* organisation,
                                                        const char* application) {
    // Not built on ExportSigned, because this open takes the content path as a fourth argument for
    // a signature kept apart from its content.
    return Guarded("ExportDetachedSignatureHTML", int(bridge::kOtherFailure), [&] {
        SignedFile file;
        const int code = domain::CodeOf(file.OpenWithService(
            Text(organisation), Text(application), Text(signaturePath), Text(contentPath)));
        if (code != bridge::kSuccess)
            return code;
        return file.Service()->exportToHTML(file.Data(), platform::Utf8ToUtf16(Text(htmlPath)));
    });
}
