#pragma once
// renewkit's exported interface: one update session per process.
//
// The host (an updater program) loads librenewkit.so by path and calls, on
// one thread: initUpdate once; then checkUpdateDownload, checkUpdateInstall,
// downloadUpdate and installUpdate in any order; cancelUpdate from a message
// handler while one of them runs; endUpdate last, which stores the versions.
//
// initUpdate(notifyWindow, password, configPath, configName, libraryFolder,
//            configKind, protocol)
//   notifyWindow  a notify handle of the process's message queue
//                 (platform/MessageQueue.h); it receives the messages
//                 UPD_ERROR ... UPD_SCRIPT_END, each sent synchronously with
//                 wParam 0 and lParam the address of a TUpdNotification
//                 record (TUpdNotification.h), valid during the call only.
//   password      FTP password or HTTP basic-authentication password; kept
//                 in memory only.
//   configPath, configName  where the configuration lies (TConfManager.h).
//   libraryFolder folder of libtaskplay.so and libdunzip.so; empty: the
//                 system's library search.
//   configKind    low 16 bits: 0 registry, other INI file.
//   protocol      low 16 bits: 0 folder, 1 FTP, 2 HTTP.
//   No result: when the libraries cannot be loaded no session is made, and
//   the reason goes to notifyWindow as UPD_ERROR and to standard error.
//
// The other functions answer 1 (yes / success) or 0 (no, failure, cancelled
// or no session) in 16 bits. No C++ exception leaves any of them. The
// host's program must export its own symbols (link with -rdynamic) so that
// the library reaches the host's message queue and not a copy of its own.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RENEWKIT_BUILDING_LIBRARY)
#define RENEWKIT_EXPORT __attribute__((visibility("default")))
#else
#define RENEWKIT_EXPORT
#endif

typedef void (*RenewKitInitUpdate)(intptr_t notifyWindow, const char* password,
                                   const char* configPath, const char* configName,
                                   const char* libraryFolder, uint32_t configKind,
                                   uint32_t protocol);
typedef uint16_t (*RenewKitQuery)(void);
typedef void (*RenewKitAction)(void);

RENEWKIT_EXPORT void initUpdate(intptr_t notifyWindow, const char* password, const char* configPath,
                                const char* configName, const char* libraryFolder,
                                uint32_t configKind, uint32_t protocol);
RENEWKIT_EXPORT uint16_t checkUpdateDownload(void);
RENEWKIT_EXPORT uint16_t checkUpdateInstall(void);
RENEWKIT_EXPORT uint16_t downloadUpdate(void);
RENEWKIT_EXPORT uint16_t installUpdate(void);
RENEWKIT_EXPORT void cancelUpdate(void);
RENEWKIT_EXPORT void endUpdate(void);

#ifdef __cplusplus
}
#endif
