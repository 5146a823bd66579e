// The cipher proxy against the engine's cipher service: files encrypted for
// a store certificate, decrypted into the folder of the encrypted file under
// the recorded name, and every way a decryption can fail.

#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/ServiceProxies.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace bridge;
using namespace bridge::test;
using Certificate::Chain::PrivateKeyCertificateChain;

namespace fs = std::filesystem;

namespace {

// Converts the narrow path text, taken as UTF-8, into the UTF-16 text the cipher service takes.
std::u16string U16(const fs::path& path) {
    return platform::Utf8ToUtf16(path.string());
}

// A name the bridge handed out, freed with free().
std::u16string Take(char16_t* text) {
    // The unique_ptr frees the text on every path, including null, since free(nullptr) does
    // nothing.
    std::unique_ptr<char16_t, decltype(&std::free)> owned(text, &std::free);
    return text != nullptr ? std::u16string(text) : u"<none>";
}

// Installs the test certificates and opens the engine session. It then loads the store's
// private-key chains and a cipher service. Each test gets a fresh folder, named after the test,
// with in/ and out/ subfolders.
class CipherProxies : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestPki::Install(TestHome()));
        ASSERT_NE(OpenTestSession(), nullptr);
        Certificate::CertificateStoreService* store = getLocalCertificateStoreService();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->getPrivateKeyCertificateChains(&m_chains), kSuccess);
        // Exactly two chains: index 0 and index 1 act as the two different recipients below.
        ASSERT_EQ(m_chains->size(), 2u);
        m_cipher.reset(getCipherService());
        ASSERT_NE(m_cipher, nullptr);
        // One folder per test name keeps the cases apart; remove_all clears leftovers from an
        // earlier run.
        m_folder = fs::path(TestHome()) / "cipher" /
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "in");
        fs::create_directories(m_folder / "out");
    }
    // Frees the chain list loaded in SetUp; the cipher service is released by its unique_ptr.
    void TearDown() override { DeleteProxyList(&m_chains); }

    PrivateKeyCertificateChain* Ana() { return Chain(0); }
    PrivateKeyCertificateChain* Bea() { return Chain(1); }
    // std::advance reaches the entry by position with any iterator kind. The dynamic_cast gives
    // null if that entry is not a private-key chain.
    PrivateKeyCertificateChain* Chain(size_t index) {
        auto it = m_chains->begin();
        std::advance(it, index);
        return dynamic_cast<PrivateKeyCertificateChain*>(*it);
    }

    // in/<name> with content, encrypted for Ana into out/<name>.enc.
    fs::path EncryptedForAna(const std::string& name, const std::string& content) {
        WriteFile(m_folder / "in" / name, content);
        const fs::path encrypted = m_folder / "out" / (name + ".enc");
        // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function. A failed
        // encryption still returns the path, and the later steps then fail too.
        EXPECT_EQ(m_cipher->encryptFile(U16(m_folder / "in" / name), Ana(), U16(encrypted)),
                  kSuccess);
        return encrypted;
    }

    // Names in out/, sorted.
    std::vector<std::string> OutFolder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder / "out"))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to make comparisons with
        // expected vectors stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    ProxyList* m_chains = nullptr;
    std::unique_ptr<Cipher::CipherService> m_cipher;
    fs::path m_folder;
};

} // namespace

TEST_F(CipherProxies, RoundTripPutsTheDataUnderTheRecordedNameWithTraceLines) {
    // Control bytes and 0xff make the round trip cover non-text data, not only readable lines.
    const std::string content = "quarterly figures\n\x01\x02\xff with bytes of every kind";
    const fs::path encrypted = EncryptedForAna("report.pdf", content);
    // The plaintext must not appear in the envelope, which shows the data was actually encrypted.
    EXPECT_EQ(ReadFile(encrypted).find("quarterly figures"), std::string::npos);

    // The trailing separator matches how the trace prints the output folder.
    const std::string out = (m_folder / "out").string() + "/";
    char16_t* name = nullptr;
    testing::internal::CaptureStdout();
    const int code = m_cipher->decryptFile(U16(encrypted), Ana(), u"ana-secret", &name);
    // Flushed before reading the capture, so buffered trace lines are included.
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, kSuccess) << trace;
    EXPECT_EQ(Take(name), u"report.pdf");
    EXPECT_EQ(ReadFile(m_folder / "out/report.pdf"), content);
    // Only the envelope and the result remain, so the temporary "decript" file was renamed, not
    // copied.
    EXPECT_EQ(OutFolder(), (std::vector<std::string>{"report.pdf", "report.pdf.enc"}));
    // The trace shows decryption into a temporary file "decript" in the envelope's folder,
    // followed by a rename to the recorded name. On success ":0" follows the rename attempt, then
    // "renombrado".
    const std::string expected = "\njFileNameCiphered --> " + encrypted.string() +
                                 "\njFileNameToCipher --> " + out + "decript\n" +
                                 "intenta renombrar de " + out + "decript  a " + out +
                                 "report.pdf :0\nrenombrado\n";
    EXPECT_EQ(trace, expected);
}

TEST_F(CipherProxies, EncryptTracesItsFilesAndRecordsTheGivenName) {
    WriteFile(m_folder / "in/data.bin", "payload");
    const fs::path encrypted = m_folder / "out/data.enc";
    testing::internal::CaptureStdout();
    // The recorded name mixes relative parts and non-ASCII text, and the trace shows it is stored
    // exactly as given.
    const int code = m_cipher->encrypt(U16(m_folder / "in/data.bin"),
                                       u"../../Año 2024/../tabla.csv", Ana(), U16(encrypted));
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, kSuccess);
    EXPECT_EQ(trace, "\njFileNameToCipher --> " + (m_folder / "in/data.bin").string() +
                         "\njFileNameCiphered --> " + encrypted.string() +
                         "\njFileNameOriginal --> ../../Año 2024/../tabla.csv\n");
    // Into another folder text: only the last element of the recorded name counts.
    fs::create_directories(m_folder / "elsewhere");
    char16_t* name = nullptr;
    // decrypt takes the destination folder as text with a trailing separator, unlike decryptFile,
    // which uses the envelope's own folder.
    ASSERT_EQ(m_cipher->decrypt(U16(encrypted), Ana(), u"ana-secret",
                                U16(m_folder / "elsewhere") + u"/", &name),
              kSuccess);
    EXPECT_EQ(Take(name), u"tabla.csv");
    EXPECT_EQ(ReadFile(m_folder / "elsewhere/tabla.csv"), "payload");
    // Only the last element "tabla.csv" was used: nothing was written where the name's relative
    // parts would lead.
    EXPECT_FALSE(fs::exists(m_folder / "tabla.csv"));
}

TEST_F(CipherProxies, FailedDecryptionsGiveTheirCodesAndLeaveNothing) {
    const fs::path encrypted = EncryptedForAna("report.pdf", "secret content");
    // The first 300 bytes of a real envelope make a truncated input.
    WriteFile(m_folder / "out/damaged.enc", ReadFile(encrypted).substr(0, 300));
    WriteFile(m_folder / "out/text.enc", "this was never encrypted");
    struct Case {
        const char* name;
        fs::path file;
        PrivateKeyCertificateChain* chain;
        std::u16string password;
        int code;
        const char* line; // the trace line of the engine's exception
    };
    // Wrong recipient, wrong password and bad format all return kBadFormat and are told apart only
    // by their trace line. A missing file and a missing chain have codes of their own and no trace
    // line to check.
    const Case cases[] = {
        {"another recipient", encrypted, Bea(), u"bea-secret", kBadFormat,
         "jRecipientNotFoundException\n"},
        {"another recipient, wrong password", encrypted, Bea(), u"nope", kBadFormat,
         "jRecipientNotFoundException\n"},
        {"wrong password", encrypted, Ana(), u"ana-wrong", kBadFormat,
         "jUnrecoverableKeyException\n"},
        {"cut short", m_folder / "out/damaged.enc", Ana(), u"ana-secret", kBadFormat,
         "BAD_FORMAT\n"},
        {"not an envelope", m_folder / "out/text.enc", Ana(), u"ana-secret", kBadFormat,
         "BAD_FORMAT\n"},
        {"missing file", m_folder / "out/missing.enc", Ana(), u"ana-secret", kFileNotFound, ""},
        {"no chain", encrypted, nullptr, u"ana-secret", kOtherFailure, ""},
    };
    // Snapshot of out/ taken before any case and compared after each one.
    const auto before = OutFolder();
    for (const auto& c : cases) {
        char16_t* name = nullptr;
        testing::internal::CaptureStdout();
        const int code = m_cipher->decryptFile(U16(c.file), c.chain, c.password, &name);
        std::fflush(stdout);
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code) << c.name << "\n" << trace;
        EXPECT_EQ(name, nullptr) << c.name;
        // An empty line means the case expects no exception trace, so the trace is not searched.
        if (c.line[0] != '\0') {
            EXPECT_NE(trace.find(c.line), std::string::npos) << c.name << "\n" << trace;
        }
        // Neither the temporary file nor a partial result stays behind.
        EXPECT_EQ(OutFolder(), before) << c.name;
    }
}

TEST_F(CipherProxies, AnExistingFileOfTheRecordedNameIsNotReplaced) {
    const fs::path encrypted = EncryptedForAna("report.pdf", "new content");
    WriteFile(m_folder / "out/report.pdf", "the user's own file");
    char16_t* name = nullptr;
    testing::internal::CaptureStdout();
    const int code = m_cipher->decryptFile(U16(encrypted), Ana(), u"ana-secret", &name);
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    // The rename fails because the recorded name already exists. The trace then shows -1 and "NO
    // renombrado", and no name is handed back.
    EXPECT_EQ(code, kIoFailure);
    EXPECT_EQ(name, nullptr);
    EXPECT_NE(trace.find(" :-1\nNO renombrado\n"), std::string::npos) << trace;
    EXPECT_EQ(ReadFile(m_folder / "out/report.pdf"), "the user's own file");
    // The temporary file was removed after the failed rename; only the user's file and the
    // envelope remain.
    EXPECT_EQ(OutFolder(), (std::vector<std::string>{"report.pdf", "report.pdf.enc"}));
}

TEST_F(CipherProxies, AFileNamedDecriptIsNotOverwritten) {
    const fs::path encrypted = EncryptedForAna("report.pdf", "new content");
    WriteFile(m_folder / "out/decript", "someone's file called decript");
    char16_t* name = nullptr;
    // A pre-existing "decript" is left untouched, yet decryption still succeeds and lands under
    // the recorded name.
    ASSERT_EQ(m_cipher->decryptFile(U16(encrypted), Ana(), u"ana-secret", &name), kSuccess);
    EXPECT_EQ(Take(name), u"report.pdf");
    EXPECT_EQ(ReadFile(m_folder / "out/decript"), "someone's file called decript");
    EXPECT_EQ(ReadFile(m_folder / "out/report.pdf"), "new content");
    EXPECT_EQ(OutFolder(), (std::vector<std::string>{"decript", "report.pdf", "report.pdf.enc"}));
}

TEST_F(CipherProxies, AnEnvelopeWithoutANameLeavesTheDataUnderTheTemporaryName) {
    WriteFile(m_folder / "in/plain", "anonymous");
    const fs::path encrypted = m_folder / "out/anonymous.enc";
    // An empty recorded name, so decryption has no name to rename to.
    ASSERT_EQ(m_cipher->encrypt(U16(m_folder / "in/plain"), u"", Ana(), U16(encrypted)), kSuccess);
    char16_t* name = nullptr;
    ASSERT_EQ(m_cipher->decryptFile(U16(encrypted), Ana(), u"ana-secret", &name), kSuccess);
    // The temporary name itself is returned, and the data stays under it.
    EXPECT_EQ(Take(name), u"decript");
    EXPECT_EQ(ReadFile(m_folder / "out/decript"), "anonymous");
}

TEST_F(CipherProxies, FailedEncryptionsWriteNothing) {
    WriteFile(m_folder / "in/doc.txt", "document");
    WriteFile(m_folder / "out/old.enc", "previous envelope");
    struct Case {
        const char* name;
        fs::path input;
        PrivateKeyCertificateChain* recipient;
        fs::path output;
        int code;
    };
    const Case cases[] = {
        {"missing input", m_folder / "in/missing.txt", Ana(), m_folder / "out/a.enc",
         kFileNotFound},
        {"missing output folder", m_folder / "in/doc.txt", Ana(), m_folder / "nowhere/a.enc",
         kFileNotFound},
        {"no recipient", m_folder / "in/doc.txt", nullptr, m_folder / "out/old.enc", kOtherFailure},
    };
    // Every failing case must leave out/ holding only old.enc, and old.enc keeps its content even
    // when the no-recipient case targets it.
    for (const auto& c : cases) {
        EXPECT_EQ(m_cipher->encryptFile(U16(c.input), c.recipient, U16(c.output)), c.code)
            << c.name;
        EXPECT_EQ(OutFolder(), (std::vector<std::string>{"old.enc"})) << c.name;
    }
    EXPECT_EQ(ReadFile(m_folder / "out/old.enc"), "previous envelope");
}

// Run by the case below in a child whose virtual machine has a small heap.
TEST_F(CipherProxies, BigFileRoundTrip) {
    // Skipped unless the variable is set; HundredMegabytesThroughASmallHeap sets it for its child,
    // so normal runs never write these files.
    if (!platform::ReadEnvironment("BRIDGE_CIPHER_BIG_FILE"))
        GTEST_SKIP() << "run by HundredMegabytesThroughASmallHeap";
    // 100 blocks of one MiB each, 104857600 bytes in all.
    constexpr std::size_t kMiB = 1 << 20, kSize = 100;
    std::string block(kMiB, '\0');
    // A fixed seed writes the same bytes on every run.
    std::mt19937 random(7);
    for (auto& c : block)
        c = static_cast<char>(random());
    {
        std::ofstream out(m_folder / "in/big.bin", std::ios::binary);
        for (std::size_t i = 0; i < kSize; ++i) {
            // Changing the first byte makes each block distinct, so a block lost, repeated or
            // reordered fails the comparison.
            block[0] = static_cast<char>(i); // no two mebibytes alike
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(
        m_cipher->encryptFile(U16(m_folder / "in/big.bin"), Ana(), U16(m_folder / "out/big.enc")),
        kSuccess);
    const auto encrypted = std::chrono::steady_clock::now();
    char16_t* name = nullptr;
    ASSERT_EQ(m_cipher->decryptFile(U16(m_folder / "out/big.enc"), Ana(), u"ana-secret", &name),
              kSuccess);
    const auto decrypted = std::chrono::steady_clock::now();
    EXPECT_EQ(Take(name), u"big.bin");
    std::ifstream a(m_folder / "in/big.bin", std::ios::binary),
        b(m_folder / "out/big.bin", std::ios::binary);
    std::string left(kMiB, '\0'), right(kMiB, '\0');
    // Compared one MiB at a time, so the test never holds the whole file itself; the failing index
    // names the block.
    for (std::size_t i = 0; i < kSize; ++i) {
        a.read(left.data(), kMiB);
        b.read(right.data(), kMiB);
        ASSERT_EQ(left, right) << "MiB " << i;
    }
    EXPECT_EQ(fs::file_size(m_folder / "out/big.bin"), kSize * kMiB);
    struct rusage usage {};
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    getrusage(RUSAGE_SELF, &usage);
    using ms = std::chrono::milliseconds;
    // The parent test finds this line by its "100 MiB:" prefix and prints it again.
    std::printf(
        "100 MiB: encrypt %lld ms, decrypt %lld ms, peak RSS %ld MiB\n",
        static_cast<long long>(std::chrono::duration_cast<ms>(encrypted - start).count()),
        static_cast<long long>(std::chrono::duration_cast<ms>(decrypted - encrypted).count()),
        usage.ru_maxrss / 1024);
    // Removes the three files, about 300 MiB, so the test home does not keep them.
    fs::remove(m_folder / "in/big.bin");
    fs::remove(m_folder / "out/big.bin");
    fs::remove(m_folder / "out/big.enc");
}

// A heap smaller than the file: the round trip only succeeds if neither the
// bridge nor the engine holds the file in memory.
TEST(CipherProxiesInASmallHeap, HundredMegabytesThroughASmallHeap) {
    // Runs this same binary as a child, so its virtual machine starts with the options set below.
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    // _JAVA_OPTIONS comes after the launcher's own options, so its -Xmx wins.
    ASSERT_TRUE(platform::WriteEnvironment("_JAVA_OPTIONS", "-Xmx48m").ok());
    // The child sees these variables; all three are cleared once it ends, so later tests in this
    // process do not inherit them.
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_CIPHER_BIG_FILE", "1").ok());
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", "-small-heap").ok());
    // A 1 MiB buffer for the child's output, which is then read as one text.
    std::vector<char> output(1 << 20);
    const int code = platform::RunAndCapture(
        {*program, "--gtest_filter=CipherProxies.BigFileRoundTrip"}, output.data(), output.size());
    (void)platform::WriteEnvironment("_JAVA_OPTIONS", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_CIPHER_BIG_FILE", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text;
    // The virtual machine prints this line when it picks up _JAVA_OPTIONS, which shows the heap
    // limit reached the child.
    EXPECT_NE(text.find("Picked up _JAVA_OPTIONS: -Xmx48m"), std::string::npos) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    // If the child got as far as the timing line, that line is printed again in this process's
    // output.
    const auto figures = text.find("100 MiB:");
    if (figures != std::string::npos)
        std::printf("%s", text.substr(figures, text.find('\n', figures) - figures + 1).c_str());
}

// The cases above again, in a child whose virtual machine checks each JNI call.
TEST(CipherProxiesChecked, NoJniWarnings) {
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    // Under -Xcheck:jni the virtual machine reports misused JNI calls as warnings or fatal errors
    // in its output.
    ASSERT_TRUE(platform::WriteEnvironment("JAVA_TOOL_OPTIONS", "-Xcheck:jni").ok());
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", "-checked").ok());
    std::vector<char> output(4 << 20);
    // The filter selects every CipherProxies test except BigFileRoundTrip, seven in all, which
    // matches the PASSED count checked below.
    const int code = platform::RunAndCapture(
        {*program, "--gtest_filter=CipherProxies.*-CipherProxies.BigFileRoundTrip"}, output.data(),
        output.size());
    (void)platform::WriteEnvironment("JAVA_TOOL_OPTIONS", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text.substr(0, 4000);
    EXPECT_NE(text.find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos);
    EXPECT_NE(text.find("[  PASSED  ] 7 tests"), std::string::npos) << text.substr(0, 4000);
    // Any "WARNING" or "FATAL ERROR" fails the test, and up to 2000 characters from where it
    // appears are printed.
    for (const char* alarm : {"WARNING", "FATAL ERROR"}) {
        const auto at = text.find(alarm);
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 2000);
    }
}
