#pragma once
// The five host callbacks of a script run, each a function and its context.
// An absent function is simply not called; `Error` reports whether one was
// there so the caller can fall back to a message box.

#include "taskplay/ScriptLibrary.h"

#include <optional>
#include <string>

namespace taskplay {

struct ScriptCallbacks {
    TaskPlayBegin begin = nullptr;
    void* beginContext = nullptr;
    TaskPlayProgress progress = nullptr;
    void* progressContext = nullptr;
    TaskPlayEnd end = nullptr;
    void* endContext = nullptr;
    TaskPlayStatus status = nullptr;
    void* statusContext = nullptr;
    TaskPlayError error = nullptr;
    void* errorContext = nullptr;

    void Begin(const std::string& description, int32_t lineCount) const {
        if (begin)
            begin(beginContext, description.c_str(), lineCount);
    }
    void Progress(int32_t linesDone) const {
        if (progress)
            progress(progressContext, linesDone);
    }
    void End() const {
        if (end)
            end(endContext);
    }
    void Status(const std::string& text) const {
        if (status)
            status(statusContext, text.c_str());
    }
    // The host's answer, or nothing when there is no error callback.
    std::optional<int16_t> Error(const std::string& message) const {
        if (!error)
            return std::nullopt;
        return error(errorContext, message.c_str());
    }
};

} // namespace taskplay
