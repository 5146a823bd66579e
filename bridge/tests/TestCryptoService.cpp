/*
 * Tests the crypto service facade against a live engine session. It checks which getters return a
 * new proxy on every call and which return the cached store. It checks that proxy host and
 * credentials reach the engine's settings class, and that the built-in key proxy works with and
 * without its key file. It also checks that a class-table entry pointing at the wrong class makes
 * operations fail with kOtherFailure and no pending exception; SwappedClass restores that entry
 * when its scope ends. Two cases run in child processes through death tests, because VM options
 * and the first session opening are fixed once per process.
 */
#include "EngineTestSupport.h"
#include "TestPki.h"

#include "bridge/CertificateClasses.h"
#include "bridge/CryptoService.h"
#include "bridge/SignatureClasses.h"

#include "platform/Environment.h"
#include "platform/Registry.h"
#include "platform/RegistryProxyDefaults.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace bridge;
using namespace bridge::test;

namespace fs = std::filesystem;

namespace {

// A static getter of the engine's ProxySettings, as text.
std::string EngineProxySetting(JNIEnv* env, const char* getter, const char* signature) {
    // The getters are read straight from the engine class, bypassing the bridge's own proxies.
    jclass settings = env->FindClass("com/kelvora/crypto/utils/ProxySettings");
    EXPECT_NE(settings, nullptr);
    if (settings == nullptr) {
        env->ExceptionClear();
        return "<no class>";
    }
    jmethodID method = env->GetStaticMethodID(settings, getter, signature);
    std::string out;
    // For the no-argument signatures used here, signature[2] is the return type, 'I' in "()I" and
    // 'L' in "()Ljava/lang/String;"; this holds only for such signatures.
    if (signature[2] == 'I') {
        out = std::to_string(env->CallStaticIntMethod(settings, method));
    } else {
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(settings, method));
        // A null string from the getter leaves out empty.
        if (text != nullptr) {
            const char* chars = env->GetStringUTFChars(text, nullptr);
            out = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
    }
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(settings);
    return out;
}

// Points a class-table entry at another class while it lives, so the
// operations of that family look their methods up where they do not exist.
class SwappedClass {
public:
    // Keeps a reference to the table slot itself, so assignments change the table every operation
    // reads; the original class is saved for the destructor.
    SwappedClass(JNIEnv* env, jclass& slot) : m_env(env), m_slot(slot), m_saved(slot) {
        jclass object = env->FindClass("java/lang/Object");
        // A global reference, because the slot outlives the current local frame. It is deleted in
        // the destructor before the original is put back.
        m_slot = static_cast<jclass>(env->NewGlobalRef(object));
        env->DeleteLocalRef(object);
    }
    ~SwappedClass() {
        m_env->DeleteGlobalRef(m_slot);
        m_slot = m_saved;
    }

private:
    JNIEnv* m_env;
    jclass& m_slot;
    jclass m_saved;
};

} // namespace

// Each getCertificateService call yields a distinct proxy, while the local store service is
// created once and kept in the session's store list.
TEST(CryptoService, ServicesAreNewExceptTheCachedOnes) {
    ASSERT_NE(OpenTestSession(), nullptr);
    auto* first = getCertificateService();
    auto* second = getCertificateService();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->engineObject(), nullptr);
    DeleteProxy(&first);
    DeleteProxy(&second);
    auto* store = getLocalCertificateStoreService();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(getLocalCertificateStoreService(), store);
    // One entry after two calls shows that the second call reused the first store.
    EXPECT_EQ(TheEngineSession().storeList.size(), 1u);
    EXPECT_EQ(TheEngineSession().storeList.front(), store);
}

TEST(CryptoService, ProxySettingsReachTheEngine) {
    JNIEnv* env = OpenTestSession();
    ASSERT_NE(env, nullptr);
    // Written through the facade and read back from the engine class, so the test checks that the
    // bridge passed the values on.
    setProxyHost("proxy.test", 3128);
    setProxyAuthentication("ana", "secret");
    EXPECT_EQ(EngineProxySetting(env, "host", "()Ljava/lang/String;"), "proxy.test");
    EXPECT_EQ(EngineProxySetting(env, "port", "()I"), "3128");
    EXPECT_EQ(EngineProxySetting(env, "user", "()Ljava/lang/String;"), "ana");
    // An empty host clears the setting; either an empty or a null string reads back as "".
    setProxyHost("", 0);
    EXPECT_EQ(EngineProxySetting(env, "host", "()Ljava/lang/String;"), "");
}

TEST(CryptoService, BuiltInKeyComesFromTheHome) {
    ASSERT_NE(OpenTestSession(), nullptr);
    const fs::path keyFile = fs::path(TestHome()) / "jre/builtin-key.p12";
    // Removing the key file first makes the no-key half independent of earlier runs.
    fs::remove(keyFile);
    // Without the key the engine fails: the proxy is still made, around no
    // engine object, and its operations fail cleanly.
    auto* none = getARKey();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->engineObject(), nullptr);
    Certificate::X509Certificate* certificate = nullptr;
    // Without an engine object behind the proxy the operation returns kOtherFailure and leaves no
    // exception pending.
    EXPECT_EQ(none->getMainCertificate(&certificate), kOtherFailure);
    EXPECT_FALSE(TheEngineSession().env->ExceptionCheck());
    DeleteProxy(&none);

    const std::string command = BRIDGE_AUTHORITY_COMMAND;
    // Without the authority program only the no-key half runs.
    if (!fs::exists(command))
        GTEST_SKIP() << "the local authority is not built";
    std::string output;
    // The authority writes the built-in key into the test home; the next getARKey then finds it.
    ASSERT_EQ(RunProgram({command, "builtin-key", "--data", TestHome() + "/authority-data",
                          "--home", TestHome()},
                         &output),
              0)
        << output;
    auto* key = getARKey();
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->getMainCertificate(&certificate), kSuccess);
    char16_t* name = certificate->getCommonName();
    EXPECT_EQ(std::u16string(name), u"Kelvora Notary");
    // getCommonName hands back text that the caller frees with free().
    std::free(name);
    DeleteProxy(&certificate);
    DeleteProxy(&key);
}

TEST(CryptoService, MissingEngineMethodGivesSixAndLeavesNothingPending) {
    ASSERT_TRUE(TestPki::Install(TestHome()));
    JNIEnv* env = OpenTestSession();
    ProxyList* chains = nullptr;
    ASSERT_EQ(getLocalCertificateStoreService()->getPrivateKeyCertificateChains(&chains), kSuccess);
    auto* chain = static_cast<Certificate::Chain::PrivateKeyCertificateChain*>(chains->front());
    {
        // With the chain family pointing at java.lang.Object, method lookups fail, and both
        // operations must return kOtherFailure without producing output.
        SwappedClass swap(env, gCertificateStoreClasses.chain.chain);
        Certificate::X509Certificate* certificate = nullptr;
        EXPECT_EQ(chain->getMainCertificate(&certificate), kOtherFailure);
        EXPECT_EQ(certificate, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(chain->exportToXML(TestHome() + "/never.xml"), kOtherFailure);
        EXPECT_FALSE(fs::exists(TestHome() + "/never.xml"));
    }
    auto* service = getSignatureService("Kelvora", "bridge tests");
    ASSERT_NE(service, nullptr);
    const fs::path document = TestHome() + "/doc-for-missing.txt";
    std::ofstream(document) << "text";
    Signature::Data::SignedData* data = nullptr;
    ASSERT_EQ(service->initSignedData(platform::Utf8ToUtf16(document.string()), &data), kSuccess);
    {
        // The same check for the signed-data family; isHtmlSmime has no error code and reports
        // false.
        SwappedClass swap(env, gSignatureServiceClasses.data.signedData);
        char* format = nullptr;
        EXPECT_EQ(data->getEnvelopeFormatName(&format), kOtherFailure);
        EXPECT_EQ(format, nullptr);
        EXPECT_FALSE(data->isHtmlSmime());
        EXPECT_FALSE(env->ExceptionCheck());
    }
    char* format = nullptr;
    // Once the swap's scope ends, the restored entry makes the same call succeed.
    EXPECT_EQ(data->getEnvelopeFormatName(&format), kSuccess) << "the real table works again";
    std::free(format);
    DeleteProxy(&data);
    DeleteProxy(&service);
    DeleteProxyList(&chains);
}

TEST(CryptoService, InternetProxySettingBecomesVirtualMachineOptions) {
    // The threadsafe style re-executes the binary for the child, so the VM starts fresh there. The
    // environment proxy variables are cleared so that only the registry entry supplies the proxy.
    // Of its per-protocol ProxyServer list, only the http entry must become proxyHost and
    // proxyPort.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process of its own: the options are fixed when the VM starts.
    EXPECT_EXIT(
        {
            const fs::path registry = fs::current_path() / "registry-proxy";
            fs::remove_all(registry);
            (void)platform::WriteEnvironment("KELVORA_REGISTRY_DIR", registry.string());
            (void)platform::WriteEnvironment("http_proxy", std::nullopt);
            (void)platform::WriteEnvironment("HTTP_PROXY", std::nullopt);
            auto key = platform::RegistryKey::Create(platform::kInternetSettingsKey);
            bool written =
                key && key->WriteDword("ProxyEnable", 1).ok() &&
                key->WriteString("ProxyServer", "ftp=files:21;http=proxy.test:8123").ok();
            JNIEnv* env = OpenTestSession();
            bool right = written && env != nullptr && SystemProperty(env, "proxySet") == "true" &&
                         SystemProperty(env, "proxyHost") == "proxy.test" &&
                         SystemProperty(env, "proxyPort") == "8123";
            std::fprintf(stderr, "proxy options %s\n", right ? "right" : "wrong");
            std::exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "proxy options right");
}

TEST(CryptoService, FirstFacadeCallOpensTheSession) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts with no session open, so the first facade call has to open it.
    EXPECT_EXIT(
        {
            (void)platform::SetHomeOverride(TestHome());
            bool closed = TheEngineSession().env == nullptr;
            auto* service = getSignatureService("Kelvora", "first call");
            bool opened = service != nullptr && TheEngineSession().env != nullptr;
            std::fprintf(stderr, "%s\n", closed && opened ? "opened by the facade" : "not opened");
            std::exit(closed && opened ? 0 : 1);
        },
        testing::ExitedWithCode(0), "opened by the facade");
}
