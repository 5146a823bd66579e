#include "bridge/OutputFile.h"

#include "bridge/CertificateClasses.h"

#include "platform/Text.h"

#include <filesystem>
#include <system_error>

namespace bridge {

OutputFile::~OutputFile() {
    Abandon();
}

int OutputFile::Open(jclass fileOutputStreamClass, std::u16string_view path) {
    if (fileOutputStreamClass == nullptr)
        return kOtherFailure;
    m_target = platform::Utf16ToUtf8(path);
    m_temporary = m_target + ".~part";
    m_stream = m_call.NewStream(fileOutputStreamClass, platform::Utf8ToUtf16(m_temporary));
    if (m_stream == nullptr) {
        jclass notFound = gCertificateServiceClasses.fileNotFound;
        int code = m_call.TakeException({{notFound, kFileNotFound}});
        return code == kSuccess ? kOtherFailure : code;
    }
    return kSuccess;
}

int OutputFile::Commit() {
    if (m_stream == nullptr)
        return kOtherFailure;
    int code = m_call.CloseStream(m_stream);
    m_stream = nullptr;
    std::error_code error;
    if (code == kSuccess) {
        std::filesystem::rename(m_temporary, m_target, error);
        if (error)
            code = kIoFailure;
    }
    if (code != kSuccess)
        std::filesystem::remove(m_temporary, error);
    m_temporary.clear();
    return code;
}

void OutputFile::Abandon() {
    if (m_temporary.empty())
        return;
    if (m_stream != nullptr) {
        // The engine's failure is already taken; a failure to close adds nothing.
        m_call.CloseStream(m_stream);
        m_stream = nullptr;
    }
    std::error_code error;
    std::filesystem::remove(m_temporary, error);
    m_temporary.clear();
}

} // namespace bridge
