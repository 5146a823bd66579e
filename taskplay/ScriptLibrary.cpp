// The library's two exports. The running script is the one process-wide
// object: cancelScript reaches it through g_running while runScript works.
// Should the library be unloaded while a script object exists, the
// unique_ptr's destructor destroys it.
#include "taskplay/ScriptLibrary.h"

#include "taskplay/TScript.h"

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<taskplay::TScript> g_running;

} // namespace

extern "C" int16_t runScript(const char* scriptPath, TaskPlayBegin begin, void* beginContext,
                             TaskPlayProgress progress, void* progressContext, TaskPlayEnd end,
                             void* endContext, TaskPlayStatus status, void* statusContext,
                             TaskPlayError error, void* errorContext) {
    // One script at a time: a nested call would destroy the running one.
    if (g_running)
        return 0;
    try {
        taskplay::ScriptCallbacks callbacks{begin, beginContext, progress, progressContext,
                                            end,   endContext,   status,   statusContext,
                                            error, errorContext};
        g_running = std::make_unique<taskplay::TScript>(scriptPath ? scriptPath : "", callbacks);
        int16_t result = g_running->RunScript();
        g_running.reset();
        return result;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "taskplay: runScript failed: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "taskplay: runScript failed\n");
    }
    g_running.reset();
    return 0;
}

extern "C" void cancelScript(void) {
    if (g_running)
        g_running->CancelScript();
}
