#pragma once
// A fixture for the Qt backend: one QApplication for the test program
// (offscreen, from the test's environment), a fresh QtBackend installed per
// test, the sample resources, and a watchdog that ends a modal dialog that
// would otherwise wait for a person.

#include "platform/Environment.h"
#include "ui/qt/QtBackend.h"
#include "ui/tests/qt/OffscreenApplication.h"
#include "ui/tests/samples/SampleResources.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ui::testing {

class QtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Off screen, with a private runtime folder, unless the test run says otherwise.
        if (!platform::ReadEnvironmentNonEmpty("XDG_RUNTIME_DIR"))
            (void)platform::WriteEnvironment("XDG_RUNTIME_DIR", CORVANE_UI_RUNTIME_DIR);
        StartOffscreenApplication("ui_qt_tests");
    }

    void SetUp() override {
        auto loaded = samples::LoadSampleResources();
        ASSERT_TRUE(loaded.ok()) << loaded.error().context;
        resources = std::move(*loaded);
    }

    void TearDown() override {
        guard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs step after the modal loop has started (and the window is shown).
    void Soon(int milliseconds, std::function<void()> step) {
        QTimer::singleShot(milliseconds, guard.get(), std::move(step));
    }
    // Ends dialog with -99 and fails the test if it still runs after ten seconds.
    void Watchdog(Dialog& dialog) {
        Soon(10000, [&dialog] {
            ADD_FAILURE() << "dialog " << dialog.Id() << " still waits after ten seconds";
            dialog.EndDialog(-99);
        });
    }

    qt::QtBackend backend;
    ScopedBackend installed{backend};
    ResourceSet resources;
    std::unique_ptr<QObject> guard = std::make_unique<QObject>(); // timers of this test die with it
};

} // namespace ui::testing
