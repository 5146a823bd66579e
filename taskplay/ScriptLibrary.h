#pragma once
// taskplay's exported interface: run one update script at a time and stop it.
//
// runScript(path, begin, beginContext, progress, progressContext, end,
//           endContext, status, statusContext, error, errorContext)
//   Runs the script file at `path` (a zero-terminated UTF-8 path) to its end
//   on the caller's thread and returns the run result in 16 bits:
//     1  no error;
//     0  cancelled (cancelScript) or the error callback answered 0;
//     the error callback's answer to the last error otherwise, or -1 when
//     an error had no error callback and was shown in a message box.
//   Callers look at these 16 bits only. Each callback is a function and a
//   context; the function is called with the context first. A null function
//   is not called. Texts handed to callbacks live only during the call.
//   error() answers 0 to go on, anything else to stop the script.
//   runScript is not re-entrant: one script at a time per process.
//
// cancelScript()
//   While a script runs (typically from inside one of its callbacks or a
//   message handler run while it waits), makes its result 0 and stops it
//   before its next line. Without a running script it does nothing.
//
// No C++ exception leaves either function; an internal failure returns 0.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TaskPlayBegin)(void* context, const char* description, int32_t lineCount);
typedef void (*TaskPlayProgress)(void* context, int32_t linesDone);
typedef void (*TaskPlayEnd)(void* context);
typedef void (*TaskPlayStatus)(void* context, const char* text);
typedef int16_t (*TaskPlayError)(void* context, const char* message);

typedef int16_t (*TaskPlayRunScript)(const char* scriptPath, TaskPlayBegin begin,
                                     void* beginContext, TaskPlayProgress progress,
                                     void* progressContext, TaskPlayEnd end, void* endContext,
                                     TaskPlayStatus status, void* statusContext,
                                     TaskPlayError error, void* errorContext);
typedef void (*TaskPlayCancelScript)(void);

#if defined(TASKPLAY_BUILDING_LIBRARY)
#define TASKPLAY_EXPORT __attribute__((visibility("default")))
#else
#define TASKPLAY_EXPORT
#endif

TASKPLAY_EXPORT int16_t runScript(const char* scriptPath, TaskPlayBegin begin, void* beginContext,
                                  TaskPlayProgress progress, void* progressContext, TaskPlayEnd end,
                                  void* endContext, TaskPlayStatus status, void* statusContext,
                                  TaskPlayError error, void* errorContext);
TASKPLAY_EXPORT void cancelScript(void);

#ifdef __cplusplus
}
#endif
