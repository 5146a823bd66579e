/*
 * Loads the shared library at run time, records its exports in a SealkitLibrary, and keeps the
 * module for the life of the process so the recorded pointers stay valid. Lib() and MutableLib()
 * both reach the one global table. ToolErrors() returns the original standard error that
 * SetDiagnosticsAside saved, or stderr before that call.
 */
#include "sealkit/tool/SealkitLibrary.h"

#include "platform/Module.h"
#include "platform/StandardStreams.h"
#include "sealkit/tool/PasswordSource.h"

namespace sealkit::tool {

namespace {

SealkitLibrary gLibrary;
platform::Module gModule; // loaded for the life of the process
std::FILE* gErrors = nullptr;

// Sets slot to nullptr when the name is not exported, so a missing export never leaves a stale
// pointer.
template <typename F> bool Find(const platform::Module& module, const char* name, F& slot) {
    auto found = module.Find<F>(name);
    slot = found ? *found : nullptr;
    return slot != nullptr;
}

} // namespace

std::string LoadSealkitLibrary(SealkitLibrary& library) {
    std::string path = ProgramPath();
    // Keeps the folder, including its slash, and appends the file name; for example
    // "/opt/x/bin/tool" gives "/opt/x/bin/libsealkit.so". An empty program path gives
    // "libsealkit.so".
    path = path.substr(0, path.find_last_of('/') + 1) + "libsealkit.so";
    auto module = platform::Module::Load(path);
    if (!module) // installed: the library lies in the run path
        module = platform::Module::Load("libsealkit.so");
    if (!module)
        return module.error().context;
    gModule = std::move(*module);
    // The && chain stops at the first missing export, so the slots after it are not filled.
    const bool found =
        Find(gModule, "initializecrypto", library.initializecrypto) &&
        Find(gModule, "finalizecrypto", library.finalizecrypto) &&
        Find(gModule, "signedPfx", library.signedPfx) &&
        Find(gModule, "signedNotary", library.signedNotary) &&
        Find(gModule, "signedDocumentByIdCertificatebyTimeStampService",
             library.signedDocumentByIdCertificatebyTimeStampService) &&
        Find(gModule, "addSignatureDocumentByIdCertificatebyTimeStampService",
             library.addSignatureDocumentByIdCertificatebyTimeStampService) &&
        Find(gModule, "VerifySignature", library.VerifySignature) &&
        Find(gModule, "ValidateSignatures", library.ValidateSignatures) &&
        Find(gModule, "storetoXML", library.storetoXML) &&
        Find(gModule, "CipherFromDocumentSigned", library.CipherFromDocumentSigned) &&
        Find(gModule, "DeCipherDocumentByCertificate", library.DeCipherDocumentByCertificate);
    return found ? std::string() : path + " lacks an export";
}

const SealkitLibrary& Lib() {
    return gLibrary;
}

SealkitLibrary& MutableLib() {
    return gLibrary;
}

void SetDiagnosticsAside() {
    gErrors = platform::SetStandardErrorAside();
}

void WithOutputAside(const std::function<void()>& body) {
    platform::WithStandardOutputAside(body);
}

// Before SetDiagnosticsAside, or if it returned null, messages go to stderr.
std::FILE* ToolErrors() {
    return gErrors != nullptr ? gErrors : stderr;
}

} // namespace sealkit::tool
