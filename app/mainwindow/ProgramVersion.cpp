/*
 * Gives the build's version text and the running program's file version, falling back to the
 * built-in file version when that cannot be read.
 */
#include "app/mainwindow/ProgramVersion.h"

#include "platform/ApplicationHome.h"
#include "platform/FileVersion.h"

#ifndef CORVANE_VERSION
#error "the build defines CORVANE_VERSION (the project version)"
#endif

std::string ProgramVersion() {
    return CORVANE_VERSION;
}

std::string ProgramFileVersion() {
    if (auto program = platform::ExecutablePath())
        if (auto version = platform::ReadFileVersion(*program))
            return version->Text();
    return CORVANE_FILE_VERSION;
}
