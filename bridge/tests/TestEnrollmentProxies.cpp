// The enrolment proxy against the engine and the local authority serving on
// loopback: provisional chains from the registration office's request files,
// the request, the look-up before and after the authority issues, acceptance
// into the store, and renewal.

#include "AuthorityServer.h"
#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/certificate/CertificateStoreEnrollmentService.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace bridge;
using namespace bridge::test;
using Certificate::X509Certificate;
using Certificate::Chain::PrivateKeyCertificateChain;
using Certificate::Enrollment::CertificateStoreEnrollmentService;
using Certificate::Enrollment::Chain::SelfSignedCertificateChain;
using Certificate::Enrollment::Chain::TemporalPrivateKeyCertificateChain;

namespace fs = std::filesystem;

namespace {

// Path of the local authority program; SetUp skips every case when it is not built.
const std::string kAuthority = BRIDGE_AUTHORITY_COMMAND;
// The deployment's fixed parts of an unlock key, as this home's settings give them.
const std::string kPrefix = "TST1";
const std::string kSeparator = "#TST#";
// Password given to the keys of provisional chains, and the one that later opens them for the
// request and for acceptance.
const std::string kProvisional = "7095";

std::u16string Take(char16_t* text) {
    std::unique_ptr<char16_t, decltype(&std::free)> owned(text, &std::free);
    return text != nullptr ? std::u16string(text) : u"<none>";
}

class EnrollmentProxies : public testing::Test {
protected:
    // Once per process, from the first case, whose name the home takes.
    static void Prepare() {
        // Clears the store folder so counts start from this run's chains and runs the authority's
        // trust step on its data and the home. It then starts the server and points the engine's
        // enrolment URLs and unlock-key parts at it. If the trust step fails, s_server stays null
        // and the next case tries again.
        s_home = TestHome();
        s_data = s_home + "/authority-data";
        fs::remove_all(s_home + "/jre/store");
        fs::create_directories(s_home + "/jre/store");
        std::string output;
        if (RunProgram({kAuthority, "trust", "--data", s_data, "--home", s_home}, &output) != 0) {
            ADD_FAILURE() << "authority trust: " << output;
            return;
        }
        s_server = new AuthorityServer(kAuthority, s_data, s_home + "/authority.log");
        // A server that is not ready is kept, so each SetUp then fails with its log instead of
        // retrying.
        if (!s_server->ready())
            return;
        const std::string at = s_server->Subscribers();
        std::ofstream(s_home + "/jre/engine.properties")
            << "enrollment.request.url = " << at << "enrollment/request\n"
            << "enrollment.lookup.url = " << at << "enrollment/lookup\n"
            << "enrollment.renewal.url = " << at << "enrollment/renewal\n"
            << "enrollment.unlock.prefix = " << kPrefix << "\n"
            << "enrollment.unlock.separator = " << kSeparator << "\n";
    }
    // The server lives across every case of the suite and is deleted once at the end.
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    // Prepare runs before the session is opened, so the properties file exists by then; the
    // enrolment service is taken from the local store and owned by m_service.
    void SetUp() override {
        if (!fs::exists(kAuthority))
            GTEST_SKIP() << "the local authority is not built";
        if (s_server == nullptr)
            Prepare();
        ASSERT_NE(s_server, nullptr);
        ASSERT_TRUE(s_server->ready()) << s_server->Log();
        ASSERT_NE(OpenTestSession(), nullptr);
        m_store = getLocalCertificateStoreService();
        ASSERT_NE(m_store, nullptr);
        CertificateStoreEnrollmentService* service = nullptr;
        ASSERT_EQ(m_store->getEnrollmentService(&service), kSuccess);
        m_service.reset(service);
    }

    // A request file of the registration office for account user/password;
    // its reference comes back in reference.
    fs::path RequestFile(const std::string& name, const std::string& user,
                         const std::string& password, std::vector<std::string> options,
                         std::string* reference = nullptr) {
        // Runs the authority's request-file command to write <name>.sig in the home, with the
        // extra options appended. The reference is the first run of non-space characters after
        // "reference " in its output, and is left untouched when none is found.
        const fs::path file = fs::path(s_home) / (name + ".sig");
        std::vector<std::string> command = {kAuthority,   "request-file", "--data", s_data,
                                            "--out",      file.string(),  "--user", user,
                                            "--password", password,       "--home", s_home};
        command.insert(command.end(), options.begin(), options.end());
        std::string output;
        EXPECT_EQ(RunProgram(command, &output), 0) << output;
        std::smatch m;
        if (reference != nullptr && std::regex_search(output, m, std::regex("reference (\\S+)")))
            *reference = m[1];
        return file;
    }

    // For example, UnlockKey("bea.user", "Cuenta-Bea") gives "TST1bea.user#TST#Cuenta-Bea".
    static std::string UnlockKey(const std::string& user, const std::string& password) {
        return kPrefix + user + kSeparator + password;
    }

    // An admin call of the authority; its answer.
    static std::string Admin(const std::string& path) {
        std::string output;
        // Runs the command the server builds for the admin path and expects exit status 0.
        EXPECT_EQ(RunProgram(s_server->AdminCall(path), &output), 0) << output;
        return output;
    }

    // The store's chains: how many, and how many of them are provisional.
    struct Listing {
        size_t chains = 0;
        size_t provisional = 0;
        bool operator==(const Listing&) const = default;
    };
    // A chain counts as provisional when it is a SelfSignedCertificateChain; a null list counts as
    // empty.
    Listing Store() {
        ProxyList* chains = nullptr;
        EXPECT_EQ(m_store->getPrivateKeyCertificateChains(&chains), kSuccess);
        Listing listing;
        if (chains == nullptr)
            return listing;
        for (CryptoObject* chain : *chains) {
            ++listing.chains;
            if (dynamic_cast<SelfSignedCertificateChain*>(chain) != nullptr)
                ++listing.provisional;
        }
        DeleteProxyList(&chains);
        return listing;
    }

    static std::unique_ptr<X509Certificate> Main(PrivateKeyCertificateChain* chain) {
        X509Certificate* certificate = nullptr;
        EXPECT_EQ(chain->getMainCertificate(&certificate), kSuccess);
        // Ownership of the main certificate passes to the returned pointer.
        return std::unique_ptr<X509Certificate>(certificate);
    }

    static inline std::string s_home;
    static inline std::string s_data;
    static inline AuthorityServer* s_server = nullptr;
    Certificate::CertificateStoreService* m_store = nullptr;
    std::unique_ptr<CertificateStoreEnrollmentService> m_service;
};

} // namespace

TEST_F(EnrollmentProxies, ProvisionalChainsAreMadeOnlyFromARequestThatOpens) {
    // The request holds only what these options give; the cases below try wrong accounts, a
    // missing file and kinds it does not hold.
    const fs::path request = RequestFile("only-qualified", "bea.user", "Cuenta-Bea",
                                         {"--cn", "Bea Solicitante", "--qualified", "1"});
    const Listing before = Store();
    struct Case {
        const char* name;
        std::string path;
        std::string unlockKey;
        int kind;
        int code;
    };
    const Case cases[] = {
        {"wrong account password", request.string(), UnlockKey("bea.user", "Cuenta-Otra"), 1,
         kBadFormat},
        {"wrong user", request.string(), UnlockKey("otra", "Cuenta-Bea"), 1, kBadFormat},
        {"no such file", s_home + "/missing.sig", UnlockKey("bea.user", "Cuenta-Bea"), 1,
         kFileNotFound},
        {"a kind the request does not ask for", request.string(),
         UnlockKey("bea.user", "Cuenta-Bea"), 2, kBadFormat},
        {"no such kind", request.string(), UnlockKey("bea.user", "Cuenta-Bea"), 9, kBadFormat},
    };
    for (const auto& c : cases) {
        // A non-null sentinel shows that the call writes null to the output on every failure.
        SelfSignedCertificateChain* chain = reinterpret_cast<SelfSignedCertificateChain*>(1);
        EXPECT_EQ(m_service->createSelfSignedCertificateChain(c.path, c.unlockKey, kProvisional,
                                                              c.kind, &chain),
                  c.code)
            << c.name;
        EXPECT_EQ(chain, nullptr) << c.name;
    }
    // No failure added a chain to the store.
    EXPECT_EQ(Store(), before);

    // The old format's flag form: the first key of the request.
    const fs::path old =
        RequestFile("old-format", "old.user", "Cuenta-Vieja",
                    {"--cn", "Vieja Solicitante", "--qualified", "1", "--format", "old"});
    SelfSignedCertificateChain* chain = nullptr;
    // true converts to kind 1, the first key of the request.
    ASSERT_EQ(m_service->createSelfSignedCertificateChain(
                  old.string(), UnlockKey("old.user", "Cuenta-Vieja"), kProvisional, true, &chain),
              kSuccess);
    std::unique_ptr<SelfSignedCertificateChain> made(chain);
    EXPECT_EQ(Take(Main(made.get())->getCommonName()), u"Vieja Solicitante");
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional + 1}));
    // The new chain went into the store as provisional; removing it restores the listing.
    EXPECT_EQ(m_store->removePrivateKeyCertificateChain(made.get()), kSuccess);
    EXPECT_EQ(Store(), before);
}

TEST_F(EnrollmentProxies, RequestLookUpAndAcceptanceReplaceTheProvisionalChain) {
    std::string reference;
    const fs::path request =
        RequestFile("round-trip", "ana.user", "Cuenta-Ana",
                    {"--cn", "Ana Solicitante", "--givenName", "Ana", "--surname", "Solicitante",
                     "--serialNumber", "12345678Z", "--qualified", "1"},
                    &reference);
    // The reference is needed later to have the authority issue this request.
    ASSERT_FALSE(reference.empty());
    const Listing before = Store();

    SelfSignedCertificateChain* raw = nullptr;
    ASSERT_EQ(m_service->createSelfSignedCertificateChain(
                  request.string(), UnlockKey("ana.user", "Cuenta-Ana"), kProvisional, 1, &raw),
              kSuccess);
    std::unique_ptr<SelfSignedCertificateChain> provisional(raw);
    // Creating the provisional chain stores it at once, counted as provisional.
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional + 1}));

    const fs::path work = fs::path(s_home) / "round-trip.csr";
    // Differs from texts only in its first element, the key password, so the kKeyUnusable result
    // comes from that element alone.
    const std::array<std::string_view, 9> wrongKeyPassword = {
        "0000", work.native(), "web-secret", "q1", "a1", "q2", "a2", "q3", "a3"};
    EXPECT_EQ(m_service->sendCertificationRequestToCA(provisional.get(), wrongKeyPassword),
              kKeyUnusable);
    // The key password, the path where the certificate request is written, a web secret and three
    // question-and-answer pairs.
    const std::array<std::string_view, 9> texts = {kProvisional, work.native(), "web-secret",
                                                   "Color?",     "verde",       "Ciudad?",
                                                   "Lleida",     "Animal?",     "gato"};
    ASSERT_EQ(m_service->sendCertificationRequestToCA(provisional.get(), texts), kSuccess);
    // The request was also written to the work path in PEM form.
    EXPECT_NE(ReadFile(work).find("BEGIN CERTIFICATE REQUEST"), std::string::npos);
    // One request per key kind and reference: the authority refuses a second.
    EXPECT_EQ(m_service->sendCertificationRequestToCA(provisional.get(), texts), kRemoteFailed);

    // Success with a null answer means the authority has not issued yet; the sentinel shows that
    // the null is written.
    TemporalPrivateKeyCertificateChain* answer =
        reinterpret_cast<TemporalPrivateKeyCertificateChain*>(1);
    ASSERT_EQ(m_service->lookForCertificationResponseInCA(provisional.get(), &answer), kSuccess);
    EXPECT_EQ(answer, nullptr) << "an answer before the authority issued";

    // Issues through the admin interface by reference; the answer must be non-empty.
    EXPECT_NE(Admin("enrollment/issue?reference=" + reference), "");
    ASSERT_EQ(m_service->lookForCertificationResponseInCA(provisional.get(), &answer), kSuccess);
    ASSERT_NE(answer, nullptr);
    std::unique_ptr<TemporalPrivateKeyCertificateChain> temporal(answer);
    auto issued = Main(temporal.get());
    EXPECT_EQ(Take(issued->getCommonName()), u"Ana Solicitante");
    EXPECT_TRUE(issued->isQualified());
    ProxyList* certificates = nullptr;
    ASSERT_EQ(temporal->getMainCertificateChain(&certificates), kSuccess);
    EXPECT_GE(certificates->size(), 2u) << "the issued chain, not the self-signed one";
    DeleteProxyList(&certificates);

    // A wrong password changes nothing.
    PrivateKeyCertificateChain* accepted = reinterpret_cast<PrivateKeyCertificateChain*>(1);
    // A wrong password fails with kKeyUnusable, writes null and leaves both counts unchanged.
    EXPECT_EQ(
        m_service->acceptTemporalPrivateKeyCertificateChain(temporal.get(), "no-es", &accepted),
        kKeyUnusable);
    EXPECT_EQ(accepted, nullptr);
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional + 1}));

    // With the provisional password, the accepted chain is not self-signed and carries the issued
    // serial. The provisional count drops back while the total stays one up.
    ASSERT_EQ(m_service->acceptTemporalPrivateKeyCertificateChain(temporal.get(), kProvisional,
                                                                  &accepted),
              kSuccess);
    ASSERT_NE(accepted, nullptr);
    std::unique_ptr<PrivateKeyCertificateChain> kept(accepted);
    EXPECT_EQ(dynamic_cast<SelfSignedCertificateChain*>(accepted), nullptr);
    EXPECT_EQ(Main(kept.get())->getSerialNumber(), issued->getSerialNumber());
    // The issued chain took the provisional chain's place.
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional}));
    // Changing to the same password confirms that the stored key opens with kProvisional.
    EXPECT_EQ(m_store->changePassword(kept.get(), kProvisional, kProvisional), kSuccess);
}

TEST_F(EnrollmentProxies, RenewalNeedsTheCurrentKeyAndItsAnswerTheNewPassword) {
    std::string output;
    // The authority installs an issued chain for this common name into the store, its key
    // protected by actual-1.
    ASSERT_EQ(RunProgram({kAuthority, "install", "--data", s_data, "--home", s_home, "--password",
                          "actual-1", "--cn", "Carla Renovada", "--serialNumber", "11111111H"},
                         &output),
              0)
        << output;
    ProxyList* chains = nullptr;
    ASSERT_EQ(m_store->getPrivateKeyCertificateChains(&chains), kSuccess);
    std::unique_ptr<PrivateKeyCertificateChain> current;
    // The matching chain is taken out of the list by nulling its slot, so the list no longer holds
    // it while current owns it.
    for (auto*& proxy : *chains) {
        auto* chain = dynamic_cast<PrivateKeyCertificateChain*>(proxy);
        if (chain != nullptr && Take(Main(chain)->getCommonName()) == u"Carla Renovada") {
            current.reset(chain);
            proxy = nullptr;
        }
    }
    DeleteProxyList(&chains);
    ASSERT_NE(current, nullptr);
    const fs::path contract = fs::path(s_home) / "contrato.pdf";
    // A document file handed to the renewals that take documents.
    std::ofstream(contract) << "%PDF-1.4 contrato\n";
    const std::vector<std::string> documents = {contract.string()};
    const Listing before = Store();

    // Whatever earlier code left pending is shown, marked, and not taken for
    // the renewal's own outcome.
    JNIEnv* env = TheEngineSession().env;
    // The outcome expected below, kKeyUnusable, comes from the wrong current password, not from
    // this exception.
    env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "left by someone else");
    testing::internal::CaptureStdout();
    const int wrong =
        m_service->renewCertificateChain(current.get(), "no-es", "nueva-1", documents, 2);
    // Flushes buffered output so the captured text includes the trace.
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong, kKeyUnusable);
    EXPECT_NE(trace.find("------------------------\n"), std::string::npos) << trace;
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Store(), before);

    // The right current password starts a renewal: a new provisional chain is stored and the
    // authority lists a pending renewal.
    ASSERT_EQ(m_service->renewCertificateChain(current.get(), "actual-1", "nueva-1", documents, 2),
              kSuccess);
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional + 1}));
    const std::string pending = Admin("enrollment/pending");
    EXPECT_NE(pending.find(" renewal "), std::string::npos) << pending;
    const int serial = Main(current.get())->getSerialNumber();

    // Until the authority issues, the look-up answers the current certificate;
    // then the renewed one, which the new password accepts into the store.
    auto lookUp = [&]() {
        TemporalPrivateKeyCertificateChain* answer = nullptr;
        EXPECT_EQ(m_service->lookForCertificationResponseInCA(current.get(), &answer), kSuccess);
        return std::unique_ptr<TemporalPrivateKeyCertificateChain>(answer);
    };
    // Before issuing, the answer carries the current serial; after, it carries a new serial with
    // the same common name.
    auto same = lookUp();
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(Main(same.get())->getSerialNumber(), serial);
    EXPECT_NE(Admin("enrollment/issue"), "");
    auto renewed = lookUp();
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(Main(renewed.get())->getSerialNumber(), serial);
    EXPECT_EQ(Take(Main(renewed.get())->getCommonName()), u"Carla Renovada");
    PrivateKeyCertificateChain* accepted = nullptr;
    // The renewed chain opens with the new password, not the old one. Accepting it leaves one
    // chain more than before and no extra provisional one.
    EXPECT_EQ(
        m_service->acceptTemporalPrivateKeyCertificateChain(renewed.get(), "actual-1", &accepted),
        kKeyUnusable);
    ASSERT_EQ(
        m_service->acceptTemporalPrivateKeyCertificateChain(renewed.get(), "nueva-1", &accepted),
        kSuccess);
    // Deleting the returned proxy does not take the chain out of the store, as the listing after
    // it shows.
    delete accepted;
    EXPECT_EQ(Store(), (Listing{before.chains + 1, before.provisional}));

    // A second renewal with no documents and a text as last argument stores another provisional
    // chain, two chains over the start in all.
    ASSERT_EQ(
        m_service->renewCertificateChain(current.get(), "actual-1", "nueva-2", {}, "Seudónimo Uno"),
        kSuccess);
    EXPECT_EQ(Store(), (Listing{before.chains + 2, before.provisional + 1}));
    // The current chain is untouched.
    EXPECT_EQ(m_store->changePassword(current.get(), "actual-1", "actual-1"), kSuccess);
}
