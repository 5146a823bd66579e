#pragma once
// The one QApplication of a Qt test program: off screen unless the test run
// says otherwise (QT_QPA_PLATFORM), made on first use and kept for the process.
// A scale ("2") is the application's pixel ratio (QT_SCALE_FACTOR); Qt reads
// it only when the application starts, so a test that asks for one checks
// qApp->devicePixelRatio(): a program that runs several suites keeps the
// first one's.

#include "platform/Environment.h"

#include <QApplication>

#include <string>

namespace ui::testing {

inline void StartOffscreenApplication(const char* programName, const char* scale = nullptr) {
    if (scale != nullptr && !QApplication::instance())
        (void)platform::WriteEnvironment("QT_SCALE_FACTOR", scale);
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
