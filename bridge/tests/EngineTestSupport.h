#pragma once
// Shared by the bridge tests: every test program holds at most one virtual
// machine, opened from the staged home (CORVANE_HOME_DIR) on first use and
// shared by the cases that run in the same process.

#include "bridge/EngineSession.h"

#include "platform/ApplicationHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace bridge::test {

inline std::string StagedHome() {
    const char* home = std::getenv("CORVANE_HOME_DIR");
    return home != nullptr ? home : "";
}

inline JNIEnv* OpenTestSession() {
    if (TheEngineSession().env == nullptr) {
        EXPECT_TRUE(platform::SetHomeOverride(StagedHome()).ok());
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
