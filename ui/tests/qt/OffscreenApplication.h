#pragma once
// The one QApplication of a Qt test program: off screen unless the test run
// says otherwise (QT_QPA_PLATFORM), made on first use and kept for the process.

#include "platform/Environment.h"

#include <QApplication>

#include <string>

namespace ui::testing {

inline void StartOffscreenApplication(const char* programName) {
    if (!platform::ReadEnvironmentNonEmpty("QT_QPA_PLATFORM"))
        (void)platform::WriteEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (QApplication::instance())
        return;
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
}

} // namespace ui::testing
