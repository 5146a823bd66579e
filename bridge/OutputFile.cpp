/*
 * Opens a replacement file, wraps a duplicate of its descriptor in an engine FileOutputStream, and
 * later either commits it over the target or abandons it. Commit and Abandon both leave m_stream
 * and m_file empty, so the destructor's Abandon does nothing after a Commit.
 */
#include "bridge/OutputFile.h"

#include "bridge/CertificateClasses.h"

#include "platform/Text.h"

#include <cerrno>
#include <cstdio>

namespace bridge {

OutputFile::~OutputFile() {
    Abandon();
}

int OutputFile::Open(jclass fileOutputStreamClass, std::u16string_view path,
                     platform::FileAccess access) {
    if (fileOutputStreamClass == nullptr)
        return kOtherFailure;
    auto file = platform::ReplacementFile::Create(platform::Utf16ToUtf8(path), access);
    if (!file) {
        std::fprintf(stderr, "OutputFile: %s\n", file.error().context.c_str());
        // A missing or unwritable location maps to kFileNotFound; any other errno maps to
        // kOtherFailure.
        return file.error().code == ENOENT || file.error().code == EACCES ||
                       file.error().code == ENOTDIR || file.error().code == EROFS
                   ? kFileNotFound
                   : kOtherFailure;
    }
    m_file.emplace(std::move(*file));
    if (const int fd = m_file->DuplicateDescriptor(); fd >= 0) {
        m_stream =
            m_call.NewStreamOnDescriptor(fileOutputStreamClass, gSharedClasses.fileDescriptor, fd);
        // The stream did not take the duplicate, so it is closed here.
        if (m_stream == nullptr)
            platform::ReplacementFile::CloseDuplicate(fd);
    }
    if (m_stream == nullptr) {
        m_file.reset();
        jclass notFound = gCertificateServiceClasses.fileNotFound;
        int code = m_call.TakeException({{notFound, kFileNotFound}});
        // When no exception maps to a code, the open still failed, so the result is kOtherFailure.
        return code == kSuccess ? kOtherFailure : code;
    }
    return kSuccess;
}

int OutputFile::Commit() {
    if (m_stream == nullptr || !m_file)
        return kOtherFailure;
    // The stream is closed before the file is committed, so the engine's writes are in the file
    // before it replaces the target.
    int code = m_call.CloseStream(m_stream);
    m_stream = nullptr;
    if (code == kSuccess) {
        if (auto done = m_file->Commit(); !done) {
            std::fprintf(stderr, "OutputFile: %s\n", done.error().context.c_str());
            code = kIoFailure;
        }
    }
    m_file.reset();
    return code;
}

void OutputFile::Abandon() {
    if (m_stream != nullptr) {
        // The engine's failure is already taken; a failure to close adds nothing.
        m_call.CloseStream(m_stream);
        m_stream = nullptr;
    }
    m_file.reset();
}

} // namespace bridge
