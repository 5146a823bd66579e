// No engine exception stays pending and no reference leaks: a loop of ten
// thousand bridge operations, run once more in a child process under
// -Xcheck:jni, must leave no JNI warning and no growth of the Java heap.

#include "EngineTestSupport.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/ProcessCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace bridge;
using namespace bridge::test;

namespace {

constexpr int kOperations = 10000;

// Java heap in use after collecting garbage.
long long UsedHeap(JNIEnv* env)
{
    jclass system = env->FindClass("java/lang/System");
    jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    jclass runtimeClass = env->FindClass("java/lang/Runtime");
    jmethodID getRuntime = env->GetStaticMethodID(runtimeClass, "getRuntime", "()Ljava/lang/Runtime;");
    jmethodID total = env->GetMethodID(runtimeClass, "totalMemory", "()J");
    jmethodID free = env->GetMethodID(runtimeClass, "freeMemory", "()J");
    for (int i = 0; i < 3; ++i) {
        env->CallStaticVoidMethod(system, gc);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    jobject runtime = env->CallStaticObjectMethod(runtimeClass, getRuntime);
    EXPECT_FALSE(env->ExceptionCheck());
    long long used = env->CallLongMethod(runtime, total);
    EXPECT_FALSE(env->ExceptionCheck());
    used -= env->CallLongMethod(runtime, free);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(runtime);
    env->DeleteLocalRef(runtimeClass);
    env->DeleteLocalRef(system);
    return used;
}

// One of five operations, chosen by i: successes, a failure through an engine
// exception, lists, texts and dates.
void Operation(int i, Certificate::Chain::PrivateKeyCertificateChain* chain, const std::string& missing)
{
    switch (i % 5) {
    case 0: {
        Certificate::X509Certificate* certificate = nullptr;
        ASSERT_EQ(chain->getMainCertificate(&certificate), kSuccess);
        DeleteProxy(&certificate);
        break;
    }
    case 1: {
        ProxyList* certificates = nullptr;
        ASSERT_EQ(chain->getMainCertificateChain(&certificates), kSuccess);
        DeleteProxyList(&certificates);
        break;
    }
    case 2: {
        // Raises FileNotFoundException in the engine.
        ASSERT_EQ(getCertificateStoreService("x", missing, "PKCS12"), nullptr);
        break;
    }
    case 3: {
        ProxyList* chains = nullptr;
        ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains), kSuccess);
        DeleteProxyList(&chains);
        break;
    }
    case 4: {
        Certificate::X509Certificate* certificate = nullptr;
        ASSERT_EQ(chain->getMainCertificate(&certificate), kSuccess);
        std::free(certificate->getCommonName());
        std::free(certificate->getNotAfter());
        EXPECT_EQ(certificate->getSerialNumber(), 5);
        DeleteProxy(&certificate);
        break;
    }
    }
}

} // namespace

TEST(JniDiscipline, TenThousandOperationsLeaveNothingBehind)
{
    ASSERT_TRUE(TestPki::Install(StagedHome()));
    JNIEnv* env = OpenTestSession();
    ASSERT_NE(env, nullptr);
    ProxyList* chains = nullptr;
    ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains), kSuccess);
    auto* ana = static_cast<Certificate::Chain::PrivateKeyCertificateChain*>(chains->front());
    const std::string missing = TestPki::Folder() + "/missing.p12";

    for (int i = 0; i < 500; ++i) Operation(i, ana, missing); // warm-up: classes loaded, code compiled
    const long long before = UsedHeap(env);
    for (int i = 0; i < kOperations; ++i) {
        Operation(i, ana, missing);
        ASSERT_FALSE(env->ExceptionCheck()) << "operation " << i;
        if (HasFatalFailure()) return;
    }
    const long long after = UsedHeap(env);
    std::printf("java heap in use: %lld KiB before, %lld KiB after %d operations\n", before / 1024, after / 1024,
                kOperations);
    // A leaked proxy keeps its engine object (a certificate is about 1 KiB):
    // ten thousand leaks would show as megabytes.
    EXPECT_LT(after - before, 1024 * 1024);
    DeleteProxyList(&chains);
}

TEST(JniDiscipline, CheckedByTheVirtualMachine)
{
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(platform::WriteEnvironment("JAVA_TOOL_OPTIONS", "-Xcheck:jni").ok());
    std::vector<char> output(16 << 20);
    int code = platform::RunAndCapture(
        {*program, "--gtest_filter=JniDiscipline.TenThousandOperationsLeaveNothingBehind"}, output.data(),
        output.size());
    (void)platform::WriteEnvironment("JAVA_TOOL_OPTIONS", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text.substr(0, 4000);
    EXPECT_NE(text.find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos);
    for (const char* alarm : {"WARNING", "FATAL ERROR"}) {
        auto at = text.find(alarm);
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 2000);
    }
}
