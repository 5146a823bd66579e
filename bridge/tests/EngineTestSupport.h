#pragma once
// Shared by the bridge tests: every test program holds at most one virtual
// machine, opened on first use and shared by the cases that run in the same
// process. Its home is a home of the process's own (TestHome): the engine's
// jars and JVM link come from the staged home (CORVANE_HOME_DIR), the store,
// trust store and settings are private, so test processes run side by side.

#include "bridge/EngineSession.h"

#include "platform/ApplicationHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bridge::test {

inline std::string StagedHome() {
    const char* home = std::getenv("CORVANE_HOME_DIR");
    return home != nullptr ? home : "";
}

// <working folder>/homes/<first test of the process>, with jre/lib linked to
// the staged home's.
inline const std::string& TestHome() {
    static const std::string home = [] {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "all";
        // A parent test that reruns a case in a child gives the child its own home.
        if (const char* suffix = std::getenv("BRIDGE_TEST_HOME_SUFFIX"))
            name += suffix;
        const auto folder = std::filesystem::current_path() / "homes" / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "jre");
        std::filesystem::create_directory_symlink(StagedHome() + "/jre/lib", folder / "jre/lib");
        return folder.string();
    }();
    return home;
}

inline JNIEnv* OpenTestSession() {
    if (TheEngineSession().env == nullptr) {
        EXPECT_TRUE(platform::SetHomeOverride(TestHome()).ok());
        OpenEngineSession();
    }
    return TheEngineSession().env;
}

// A Java system property of the running virtual machine.
inline std::string SystemProperty(JNIEnv* env, const char* name) {
    jclass system = env->FindClass("java/lang/System");
    jmethodID get =
        env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, get, key));
    std::string out;
    if (value != nullptr) {
        const char* chars = env->GetStringUTFChars(value, nullptr);
        out = chars;
        env->ReleaseStringUTFChars(value, chars);
        env->DeleteLocalRef(value);
    }
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return out;
}

} // namespace bridge::test
