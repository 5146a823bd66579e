/*
 * Loads the sealkit shared library at run time and resolves its exports into one process-wide
 * table, and on POSIX moves standard error (for the whole run) and standard output (around one
 * call) onto /dev/null while keeping a private copy of standard error for the tool's own messages.
 * main fills the table through MutableLib and then reads it through Lib. ToolErrors returns the
 * saved stream only after SetDiagnosticsAside has succeeded, and plain stderr otherwise.
 */
#include "sealkit/tool/SealkitLibrary.h"

#include "sealkit/tool/PasswordSource.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace sealkit::tool {

namespace {

SealkitLibrary gLibrary;
std::FILE* gErrors = nullptr;

// Casts the dlsym result to the slot's function pointer type; the slot is written even when the
// symbol is absent, in which case it holds null.
template <typename F> bool Find(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    return slot != nullptr;
}

} // namespace

std::string LoadSealkitLibrary(SealkitLibrary& library) {
    std::string path = ProgramPath();
    // Keeps the program's folder with its slash, so "/opt/s/bin/sealkit" gives
    // "/opt/s/bin/libsealkit.so"; a path without "/" gives npos + 1 == 0 and thus the bare name.
    path = path.substr(0, path.find_last_of('/') + 1) + "libsealkit.so";
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) // installed: the library lies in the run path
        handle = ::dlopen("libsealkit.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return ::dlerror();
    // The && chain stops at the first missing export, leaving every later slot as it was.
    const bool found =
        Find(handle, "initializecrypto", library.initializecrypto) &&
        Find(handle, "finalizecrypto", library.finalizecrypto) &&
        Find(handle, "signedPfx", library.signedPfx) &&
        Find(handle, "signedNotary", library.signedNotary) &&
        Find(handle, "signedDocumentByIdCertificatebyTimeStampService",
             library.signedDocumentByIdCertificatebyTimeStampService) &&
        Find(handle, "addSignatureDocumentByIdCertificatebyTimeStampService",
             library.addSignatureDocumentByIdCertificatebyTimeStampService) &&
        Find(handle, "VerifySignature", library.VerifySignature) &&
        Find(handle, "ValidateSignatures", library.ValidateSignatures) &&
        Find(handle, "storetoXML", library.storetoXML) &&
        Find(handle, "CipherFromDocumentSigned", library.CipherFromDocumentSigned) &&
        Find(handle, "DeCipherDocumentByCertificate", library.DeCipherDocumentByCertificate);
    return found ? std::string() : path + " lacks an export";
}

const SealkitLibrary& Lib() {
    return gLibrary;
}

SealkitLibrary& MutableLib() {
    return gLibrary;
}

void SetDiagnosticsAside() {
    // The copy of the real stderr lands on descriptor 3 or higher and is closed on exec.
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0)
        return;
    // Flushing first sends text already buffered to the real stderr before descriptor 2 is pointed
    // at /dev/null.
    std::fflush(stderr);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    gErrors = ::fdopen(saved, "w");
    if (gErrors != nullptr)
        std::setvbuf(gErrors, nullptr, _IOLBF, 0);
}

// Runs body with standard output on /dev/null and restores it afterwards; if the copy or /dev/null
// cannot be opened, body still runs with output unchanged.
void WithOutputAside(const std::function<void()>& body) {
    std::fflush(stdout);
    const int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDOUT_FILENO);
    if (null >= 0)
        ::close(null);
    body();
    // Flushes what body buffered while descriptor 1 still is /dev/null, so that output is dropped
    // rather than printed after the restore.
    std::fflush(stdout);
    if (saved >= 0) {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
}

std::FILE* ToolErrors() {
    return gErrors != nullptr ? gErrors : stderr;
}

} // namespace sealkit::tool
