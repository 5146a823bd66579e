#pragma once
// The file an operation writes through the engine. The engine writes into a
// FileOutputStream on a temporary file next to the target; Commit closes it
// and renames it over the target, so a target is never left half-written and
// a signed file can be written back over the file it was read from. An
// output that is not committed is closed and removed.

#include "bridge/EngineCall.h"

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
    int Open(jclass fileOutputStreamClass, std::u16string_view path);
    jobject stream() const { return m_stream; }
    // Closes and renames; kIoFailure when either fails.
    int Commit();

private:
    void Abandon();

    EngineCall& m_call;
    jobject m_stream = nullptr;
    std::string m_target;
    std::string m_temporary;
};

} // namespace bridge
