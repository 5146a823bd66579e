#pragma once
// A test fixture with a fresh headless backend installed; a script failure
// fails the test at once, with the backend's message.

#include "ui/headless/HeadlessBackend.h"
#include "ui/tests/samples/SampleResources.h"

#include <gtest/gtest.h>

namespace ui::testing {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = samples::LoadSampleResources();
        ASSERT_TRUE(loaded.ok()) << loaded.error().context;
        resources = std::move(*loaded);
        backend.SetFailureHandler([this](const std::string& why) {
            if (expectFailures)
                ++failures;
            else
                ADD_FAILURE() << why;
        });
    }

    HeadlessBackend backend;
    ScopedBackend installed{backend};
    ResourceSet resources;
    bool expectFailures = false;
    int failures = 0;
};

} // namespace ui::testing
