// VerifySignature and the four HTML exports.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "bridge/Trace.h"
#include "sealkit/ExportGuard.h"
#include "sealkit/FileNames.h"
#include "sealkit/SignedFile.h"

#include "platform/Text.h"

#include <string>

using namespace sealkit;

namespace {

using bridge::Signature::Chain::SignatureCertificateChain;

std::string SignerName(SignatureCertificateChain& signature) {
    bridge::Certificate::X509Certificate* raw = nullptr;
    if (signature.getMainCertificate(&raw) != bridge::kSuccess)
        return {};
    bridge::Owned<bridge::Certificate::X509Certificate> certificate(raw);
    bridge::OwnedWide name(certificate->getCommonName());
    return name ? platform::Utf16ToUtf8(name.get()) : std::string();
}

// One signature: valid, or invalid (a line says which). A status that
// cannot be obtained does not make a signature invalid.
bool CheckSignature(SignatureCertificateChain& signature) {
    bool valid = false;
    if (signature.verify(&valid) != bridge::kSuccess || !valid) {
        bridge::Verdict("Firma inválida\n");
        return false;
    }
    bridge::Certificate::Status::CertificateStatus* raw = nullptr;
    if (signature.checkMainCertificateStatus(&raw) == bridge::kSuccess) {
        bridge::Owned<bridge::Certificate::Status::CertificateStatus> status(raw);
        const int statusCode = status ? status->getStatusCode() : 0;
        if (statusCode == 1 || statusCode == 2) {
            bridge::Verdict("Firma inválida por el estado del certificado\n");
            return false;
        }
    }
    bridge::Verdict("Firma válida: %s\n", SignerName(signature).c_str());
    return true;
}

// Hands the content file name (or the path the content goes to) to the
// caller and writes the content when a folder is given.
void DeliverContent(SignedFile& file, const char* contentFolder, char** contentName) {
    char16_t* rawName = nullptr;
    if (file.data->getContentFileName(&rawName) != bridge::kSuccess)
        return;
    bridge::OwnedWide wideName(rawName);
    // The name comes from inside the document: its last element only.
    const std::string name = LastPathElement(platform::Utf16ToUtf8(wideName.get()), "content");
    std::string handed = name;
    const bool toFolder = contentFolder != nullptr && contentFolder[0] != '\0';
    if (toFolder) {
        std::string folder = contentFolder;
        const bool append = folder.back() != '/';
        bridge::Trace(append ? "si" : "no");
        if (append)
            folder += '/';
        handed = folder + name;
    }
    if (contentName != nullptr)
        *contentName = platform::DuplicateForCaller(handed);
    if (toFolder)
        file.service->saveSignedContent(file.data.get(), platform::Utf8ToUtf16(handed));
}

int VerifyFile(const char* signedPath, const char* contentFolder, const char* reportPath,
               const char* organisation, const char* application, char** contentName) {
    SignedFile file;
    int result = file.Read(Text(organisation), Text(application), Text(signedPath));
    if (result != bridge::kSuccess)
        return result;
    bridge::OwnedList signatures;
    result = file.data->getSignatures(signatures.out());
    if (result != bridge::kSuccess)
        return result;
    bool invalid = false;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        auto* signature = signatures.at<SignatureCertificateChain>(static_cast<long long>(i));
        if (signature == nullptr || !CheckSignature(*signature))
            invalid = true;
    }
    result = invalid ? bridge::kBadFormat : bridge::kSuccess;
    if (file.data->isHtmlSmime()) {
        // The visible part of an HTML document is checked by the engine; its
        // code replaces the outcome above.
        bool matches = false;
        result = file.service->verifyReport(file.data.get(), &matches);
    }
    const bool verified = result == bridge::kSuccess || result == bridge::kBadFormat;
    if (verified && reportPath != nullptr && reportPath[0] != '\0')
        file.service->verifyToHTML(file.data.get(), platform::Utf8ToUtf16(reportPath));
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
        const int code = file.Read(Text(organisation), Text(application), Text(signedPath));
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
                            return file.service->exportToHTMLDoc(
                                file.data.get(), platform::Utf8ToUtf16(Text(outPath)));
                        });
}

extern "C" int SEALKIT_CALL saveSignatureAs(const char* signedPath, const char* outPath,
                                            const char* organisation, const char* application,
                                            const char* /*unused*/) {
    return ExportToHTMLDoc(signedPath, outPath, organisation, application);
}

extern "C" int SEALKIT_CALL ExportSignatureHTML(const char* signedPath, const char* htmlPath,
                                                const char* organisation, const char* application) {
    return ExportSigned("ExportSignatureHTML", signedPath, organisation, application,
                        [&](SignedFile& file) {
                            return file.service->exportToHTML(
                                file.data.get(), platform::Utf8ToUtf16(Text(htmlPath)));
                        });
}

extern "C" int SEALKIT_CALL ExportDetachedSignatureHTML(const char* signaturePath,
                                                        const char* contentPath,
                                                        const char* htmlPath,
                                                        const char* organisation,
                                                        const char* application) {
    return Guarded("ExportDetachedSignatureHTML", int(bridge::kOtherFailure), [&] {
        SignedFile file;
        const int code = file.ReadDetached(Text(organisation), Text(application),
                                           Text(signaturePath), Text(contentPath));
        if (code != bridge::kSuccess)
            return code;
        return file.service->exportToHTML(file.data.get(), platform::Utf8ToUtf16(Text(htmlPath)));
    });
}
