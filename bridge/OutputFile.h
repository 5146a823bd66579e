#pragma once
// The file an operation writes through the engine. The engine writes into a
// FileOutputStream on a replacement file next to the target (a random name
// made exclusively, links not followed, platform/ReplacementFile.h), given a
// descriptor of that open file rather than a path to open again; Commit
// closes the stream, flushes the file and renames it over the target, so a
// target is never left half-written and a signed file can be written back
// over the file it was read from. An output that is not committed is closed
// and removed. Keys are written with FileAccess::Private (0600); other
// outputs keep the mode of the file they replace.

#include "bridge/EngineCall.h"

#include "platform/ReplacementFile.h"

#include <optional>

#include <string>

namespace bridge {

class OutputFile {
public:
    explicit OutputFile(EngineCall& call) : m_call(call) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // kSuccess, kFileNotFound when the file cannot be created (missing
    // folder, no permission), kOtherFailure otherwise.
    int Open(jclass fileOutputStreamClass, std::u16string_view path,
             platform::FileAccess access = platform::FileAccess::Shared);
    jobject stream() const { return m_stream; }
    // Closes and renames; kIoFailure when either fails.
    int Commit();

private:
    void Abandon();

    EngineCall& m_call;
    jobject m_stream = nullptr;
    std::optional<platform::ReplacementFile> m_file;
};

} // namespace bridge
