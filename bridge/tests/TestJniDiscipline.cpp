// No engine exception stays pending and nothing leaks: a loop of ten
// thousand bridge operations, run once more in a child process under
// -Xcheck:jni, must leave no JNI warning, no growth of the Java heap and no
// open file descriptor more.

#include "EngineTestSupport.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace bridge;
using namespace bridge::test;

namespace {

constexpr int kOperations = 10000;

// Java heap in use after collecting garbage.
long long UsedHeap(JNIEnv* env) {
    jclass system = env->FindClass("java/lang/System");
    jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    jclass runtimeClass = env->FindClass("java/lang/Runtime");
    jmethodID getRuntime =
        env->GetStaticMethodID(runtimeClass, "getRuntime", "()Ljava/lang/Runtime;");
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

// One of ten operations, chosen by i: successes, failures through engine
// exceptions and before the engine, lists, texts, dates, verification.
struct LoopSubjects {
    Certificate::Chain::PrivateKeyCertificateChain* chain = nullptr;
    Signature::SignatureService* service = nullptr;
    Signature::Data::SignedData* document = nullptr; // signed once by chain
    std::string missing;                             // a path that does not exist
    std::string output;                              // where the document is saved
};

// The process's open file descriptors.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void Operation(int i, const LoopSubjects& s) {
    auto* chain = s.chain;
    const std::string& missing = s.missing;
    switch (i % 10) {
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
        ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains),
                  kSuccess);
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
    case 5: {
        char* format = nullptr;
        ASSERT_EQ(s.document->getEnvelopeFormatName(&format), kSuccess);
        std::free(format);
        break;
    }
    case 6: {
        char16_t* name = nullptr;
        ASSERT_EQ(s.document->getContentFileName(&name), kSuccess);
        std::free(name);
        break;
    }
    case 7: {
        ProxyList* signatures = nullptr;
        ASSERT_EQ(s.document->getSignatures(&signatures), kSuccess);
        if (i % 100 == 7) {
            // Verifying builds the signer's chain: costly, so one time in ten.
            bool valid = false;
            auto* signature =
                static_cast<Signature::Chain::SignatureCertificateChain*>(signatures->front());
            ASSERT_EQ(signature->verify(&valid), kSuccess);
            ASSERT_TRUE(valid);
        }
        DeleteProxyList(&signatures);
        break;
    }
    case 8: {
        // FileNotFoundException, tested before IOException.
        Signature::Data::SignedData* none = nullptr;
        ASSERT_EQ(
            s.service->readSignedData(platform::Utf8ToUtf16(missing), "CMS - Attached", &none),
            kFileNotFound);
        break;
    }
    case 9: {
        if (i % 20 == 9) {
            // Written by the engine's stream on a second descriptor of the
            // replacement file; the stream's close must close it.
            ASSERT_EQ(s.service->saveSignedData(s.document, platform::Utf8ToUtf16(s.output)),
                      kSuccess);
            break;
        }
        // Refused before the engine runs: the output folder is missing.
        ASSERT_EQ(
            s.service->saveSignedData(s.document, platform::Utf8ToUtf16(missing + "/out.slc")),
            kFileNotFound);
        break;
    }
    }
}

} // namespace

TEST(JniDiscipline, TenThousandOperationsLeaveNothingBehind) {
    ASSERT_TRUE(TestPki::Install(TestHome()));
    JNIEnv* env = OpenTestSession();
    ASSERT_NE(env, nullptr);
    ProxyList* chains = nullptr;
    ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains), kSuccess);
    LoopSubjects subjects;
    subjects.chain = static_cast<Certificate::Chain::PrivateKeyCertificateChain*>(chains->front());
    subjects.missing = TestHome() + "/missing.p12";
    subjects.output = TestHome() + "/loop.slc";
    subjects.service = getSignatureService("Kelvora", "bridge loop");
    ASSERT_NE(subjects.service, nullptr);
    const std::string document = TestHome() + "/loop.txt";
    std::ofstream(document) << "signed once, read many times\n";
    ASSERT_EQ(subjects.service->initSignedData(platform::Utf8ToUtf16(document), &subjects.document),
              kSuccess);
    Signature::Chain::SignatureCertificateChain* signature = nullptr;
    ASSERT_EQ(subjects.document->addSignature(subjects.chain, "ana-secret", &signature), kSuccess);
    DeleteProxy(&signature);

    for (int i = 0; i < 500; ++i)
        Operation(i, subjects); // warm-up: classes loaded, code compiled
    const long long before = UsedHeap(env);
    const int descriptorsBefore = OpenDescriptors();
    for (int i = 0; i < kOperations; ++i) {
        Operation(i, subjects);
        ASSERT_FALSE(env->ExceptionCheck()) << "operation " << i;
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore) << "descriptors left open";
    const long long after = UsedHeap(env);
    std::printf("java heap in use: %lld KiB before, %lld KiB after %d operations\n", before / 1024,
                after / 1024, kOperations);
    // A leaked proxy keeps its engine object (a certificate is about 1 KiB):
    // ten thousand leaks would show as megabytes.
    EXPECT_LT(after - before, 1024 * 1024);
    DeleteProxy(&subjects.document);
    DeleteProxy(&subjects.service);
    DeleteProxyList(&chains);
}

TEST(JniDiscipline, CheckedByTheVirtualMachine) {
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(platform::WriteEnvironment("JAVA_TOOL_OPTIONS", "-Xcheck:jni").ok());
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", "-checked").ok());
    std::vector<char> output(16 << 20);
    int code = platform::RunAndCapture(
        {*program, "--gtest_filter=JniDiscipline.TenThousandOperationsLeaveNothingBehind"},
        output.data(), output.size());
    (void)platform::WriteEnvironment("JAVA_TOOL_OPTIONS", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text.substr(0, 4000);
    EXPECT_NE(text.find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos)
        << text.substr(0, 2000);
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos);
    for (const char* alarm : {"WARNING", "FATAL ERROR"}) {
        auto at = text.find(alarm);
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 2000);
    }
}
