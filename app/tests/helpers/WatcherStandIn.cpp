// A device watcher stand-in with a version note: appends its version and
// arguments to the file named by WATCHER_LOG. Built twice, as 1.0.0.0 and
// 2.0.0.0, for the version test of the watcher's installation.
#include "platform/FileVersion.h"

#include <cstdio>
#include <cstdlib>

KELVORA_FILE_VERSION_NOTE(WATCHER_VERSION)

int main(int argc, char** argv) {
    const char* log = std::getenv("WATCHER_LOG");
    if (log == nullptr)
        return 0;
    if (std::FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s", WATCHER_VERSION);
        for (int i = 1; i < argc; ++i)
            std::fprintf(file, " %s", argv[i]);
        std::fprintf(file, "\n");
        std::fclose(file);
    }
    return 0;
}
