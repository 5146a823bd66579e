// What the details dialog and the export wizard do with a chain, against
// the real engine: delete a provisional chain, change a password, export
// to a .pfx that OpenSSL opens, three wrong passwords, and installing into
// the system's certificate database (NSS) with no password on any
// process's command line.
#include "app/certificates/CCertificateDetails.h"
#include "app/certificates/CCertificateSelection.h"
#include "app/certificates/CWizardDlgExp.h"
#include "app/certificates/CertificateListText.h"
#include "app/certificates/tests/CertificateTestSupport.h"
#include "app/language/CorvaneIds.h"
#include "platform/Environment.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace certtest;

namespace {

class CertificateActions : public ::testing::Test {
protected:
    // Services() runs first so the engine session exists before any dialog or store list is
    // created in the case.
    void SetUp() override {
        Services();
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        // Each case works in its own folder named after the test and emptied first, so leftovers
        // from an earlier run cannot satisfy the checks.
        work = fs::current_path() / "actions" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work);
        fs::create_directories(work / "temp");
        fs::permissions(work / "temp", fs::perms::owner_all); // private: used as it is
        // A temporary folder of the case's own: the scratch-folder counts
        // must not see a case running beside it.
        ASSERT_TRUE(platform::WriteEnvironment("TEMP", (work / "temp").string() + "/").ok());
    }

    bridge::Certificate::Chain::PrivateKeyCertificateChain* ChainNamed(const std::string& name) {
        // Every case constructs a CCertificateSelection before calling this, and the match is a
        // prefix test on the list text, which begins with the holder's name.
        const auto& chains = CCertificateSelection::StoreChains();
        for (int i = 0; i < chains.Count(); ++i)
            if (CertificateListText(*chains.Chain(i)).text.rfind(name, 0) == 0)
                return chains.Chain(i);
        ADD_FAILURE() << "no chain " << name;
        return nullptr;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }

    // Scratch folders the installs left in the temporary folder.
    static int ScratchLeft() {
        int left = 0;
        const auto temp = platform::ReadEnvironment("TEMP");
        std::error_code ignored;
        // With TEMP unset, the loop reads a folder that does not exist, finds nothing and returns
        // 0. "nss-" is the prefix of the scratch folders that the database import creates.
        for (const auto& entry : fs::directory_iterator(temp.value_or("/nonexistent"), ignored))
            if (entry.path().filename().string().rfind("klg-", 0) == 0 ||
                entry.path().filename().string().rfind("nss-", 0) == 0)
                ++left;
        return left;
    }

    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
    fs::path work;
};

// Opens pkcs12 with OpenSSL; the subject lines it prints, "" when it failed.
std::string OpenSslSubjects(const std::string& pkcs12, const std::string& password) {
    // A nonzero exit, as with a wrong password, gives "", so a test can check that an old password
    // no longer opens the file.
    std::string output;
    if (bridge::test::RunProgram(
            {"openssl", "pkcs12", "-in", pkcs12, "-passin", "pass:" + password, "-nodes", "-info"},
            &output) != 0)
        return {};
    return output;
}

// Watches every process's command line for a text while it runs.
class CommandLineWatch {
public:
    // The thread starts in the initialiser list; it is declared last, so the strings and flags
    // that Run reads are already built when it begins.
    CommandLineWatch(std::string secret, std::string program)
        : m_secret(std::move(secret)), m_program(std::move(program)), m_thread([this] { Run(); }) {}
    ~CommandLineWatch() { Stop(); }
    void Stop() {
        // Stop can be called twice: once the thread has been joined it is no longer joinable, so
        // the destructor's call does nothing more.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool SecretSeen() const { return m_secretSeen; }
    bool ProgramSeen() const { return m_programSeen; }

private:
    void Run() {
        while (!m_stop) {
            std::error_code ignored;
            // Every /proc entry is read, including ones that are not processes; reading a missing
            // cmdline just gives "" and matches nothing.
            for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
                const std::string line = ReadText(entry.path().string() + "/cmdline");
                if (line.find(m_secret) != std::string::npos)
                    m_secretSeen = true;
                if (line.find(m_program) != std::string::npos)
                    m_programSeen = true;
            }
            // A 5 ms poll is short next to the 0.4 s delay of the slow import program, so the
            // import's command line is seen while it runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string m_secret;
    std::string m_program;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_secretSeen{false};
    std::atomic<bool> m_programSeen{false};
    std::thread m_thread;
};

// A pk12util that waits a moment first, so its command line can be watched.
std::string SlowImportProgram(const fs::path& folder) {
    const fs::path program = folder / "slow-pk12util";
    // The sleep keeps the process alive long enough to be watched, then exec passes the same
    // arguments on to pk12util.
    std::ofstream(program) << "#!/bin/sh\nsleep 0.4\nexec pk12util \"$@\"\n";
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
}

std::string NssList(const std::string& folder) {
    std::string output;
    // The exit code is ignored; the tests look for a holder's name in the listing and print the
    // listing when it is missing.
    bridge::test::RunProgram({"certutil", "-L", "-d", "sql:" + folder}, &output);
    return output;
}

} // namespace

TEST_F(CertificateActions, DeletesAProvisionalChainFromTheList) {
    // The store holds indexes 0 and 3; the case deletes the provisional one at index 3, which is
    // stored as chain-000004.p12 because file numbers are the index plus one.
    FillStore({0, 3});
    CCertificateSelection list(Services());
    int before = 0;
    int after = 0;
    // The scripts for one dialog run in order of its showings: the first selects the provisional
    // item and opens its details, and the second, after details close, counts what is left.
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([&](ui::Dialog& d) {
            before = d.ItemCount(ids::IDC_CERT_LIST);
            for (int i = 0; i < before; ++i)
                if (d.ItemText(ids::IDC_CERT_LIST, i).rfind("Dora", 0) == 0)
                    d.UserSelect(ids::IDC_CERT_LIST, i);
        })
        .Click(ids::IDC_CERT_ACTION);
    // Asked twice: No keeps it, Yes deletes it.
    backend.On(ids::IDD_CERTIFICATE_DETAILS)
        .AnswerMessageBox(ui::kIdNo)
        .Click(ids::IDC_DETAILS_REVOKE)
        .AnswerMessageBox(ui::kIdYes)
        .Click(ids::IDC_DETAILS_REVOKE);
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([&](ui::Dialog& d) {
            after = d.ItemCount(ids::IDC_CERT_LIST);
            EXPECT_EQ(d.ItemText(ids::IDC_CERT_LIST, 0),
                      "Ana Niveles (AR Nivel 1) (AR Nivel 2),  (RDE)");
        })
        .Click(ids::IDC_CLOSE);
    // Refresh makes the list reload after the details dialog, so the second showing sees one item.
    list.SetRefresh(true);
    EXPECT_EQ(list.DoModal(), ui::kIdCancel);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "¿Está seguro que desea eliminar este certificado?",
                                  "¿Está seguro que desea eliminar este certificado?",
                                  "Certificado eliminado.",
                              }));
    EXPECT_EQ(backend.Messages()[0].request.icon, ui::MessageIcon::Question);
    // The deleted chain's file is gone from the store while the other chain's file remains.
    EXPECT_FALSE(fs::exists(StoreFolder() + "/chain-000004.p12"));
    EXPECT_TRUE(fs::exists(StoreFolder() + "/chain-000001.p12"));
}

TEST_F(CertificateActions, PrintsAndChangesThePassword) {
    // Index 1 is stored as chain-000002.p12, the file that OpenSSL opens at the end of the case.
    FillStore({1});
    CCertificateSelection list(Services());
    const std::string printed = (work / "printed.html").string();
    const std::string fresh = "otra-clave-9";
    CCertificateDetails details(Services(), ChainNamed("Bea"));
    // The print answer is the file that the print action writes, read back below for the holder's
    // name.
    backend.SetNextPrintAnswer(printed);
    backend.On(ids::IDD_CERTIFICATE_DETAILS)
        .Click(ids::IDC_DETAILS_PRINT)
        .Click(ids::IDC_DETAILS_PASSWORD)
        .Click(ids::IDC_DETAILS_PASSWORD)
        .Click(ids::IDC_CLOSE);
    // A refused new password keeps the dialog; a wrong current one ends it.
    backend.On(ids::IDD_CHANGE_PASSWORD)
        .Type(ids::IDC_CHANGE_CURRENT, kChainPassword)
        .Type(ids::IDC_CHANGE_NEW, "12345678")
        .Type(ids::IDC_CHANGE_CONFIRM, "12345678")
        .Click(ids::IDOK)
        .Type(ids::IDC_CHANGE_CURRENT, "no-es-la-clave")
        .Type(ids::IDC_CHANGE_NEW, fresh)
        .Type(ids::IDC_CHANGE_CONFIRM, fresh)
        .Click(ids::IDOK);
    // The third opening of the dialog gives the right current password, so the change succeeds.
    backend.On(ids::IDD_CHANGE_PASSWORD)
        .Type(ids::IDC_CHANGE_CURRENT, kChainPassword)
        .Type(ids::IDC_CHANGE_NEW, fresh)
        .Type(ids::IDC_CHANGE_CONFIRM, fresh)
        .Click(ids::IDOK);
    EXPECT_EQ(details.DoModal(), ui::kIdOk);
    EXPECT_NE(ReadText(printed).find("Bea Exportable"), std::string::npos);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "El password no es válido, los caracteres no deben formar una "
                                  "secuencia sencilla.",
                                  "El password introducido no es el correcto.",
                                  "El password ha sido cambiado con éxito.",
                              }));
    const std::string stored = StoreFolder() + "/chain-000002.p12";
    // The new password opens the stored file and the old one does not, so the file in the store
    // itself was rewritten.
    EXPECT_NE(OpenSslSubjects(stored, fresh).find("Bea Exportable"), std::string::npos);
    EXPECT_EQ(OpenSslSubjects(stored, kChainPassword), "");
}

TEST_F(CertificateActions, ExportWizardWritesAPfxOpenSslOpensAndInstallsIt) {
    FillStore({1});
    CCertificateSelection list(Services());
    const fs::path home = work / "home";
    fs::create_directories(home);
    // A database inside the case's folder, so the user's own NSS database is never written.
    SystemCertificateDatabase database;
    database.folder = (home / ".pki/nssdb").string();
    CWizardDlgExp wizard(Services(), ChainNamed("Bea"));
    wizard.SetSystemDatabase(database);
    const std::string typed = (work / "copia").string();
    backend.On(ids::IDD_EXPORT_WELCOME)
        .Do([](ui::Dialog& page) {
            EXPECT_FALSE(page.Parent()->IsEnabled(ids::IDC_EXPORT_BACK));
            EXPECT_EQ(page.Parent()->Text(ids::IDC_EXPORT_NEXT), "Siguiente >>");
        })
        .Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_KEY)
        .Do([](ui::Dialog& page) {
            EXPECT_TRUE(page.IsChecked(ids::IDC_EXPORT_KEY_YES));
            EXPECT_FALSE(page.IsEnabled(ids::IDC_EXPORT_KEY_NO));
        })
        .Click(ids::IDC_EXPORT_NEXT);
    // A wrong password first, which must show the error message and keep the wizard on the
    // password page.
    backend.On(ids::IDD_EXPORT_PASSWORD)
        .Type(ids::IDC_EXPORT_EDIT, "mal")
        .Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_PASSWORD)
        .Type(ids::IDC_EXPORT_EDIT, kChainPassword)
        .Click(ids::IDC_EXPORT_NEXT);
    // An empty name is refused; back to the password, which is still there.
    backend.On(ids::IDD_EXPORT_FILE).Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_FILE).Type(ids::IDC_EXPORT_EDIT, typed).Click(ids::IDC_EXPORT_BACK);
    backend.On(ids::IDD_EXPORT_PASSWORD)
        .Do([](ui::Dialog& page) { EXPECT_EQ(page.Text(ids::IDC_EXPORT_EDIT), kChainPassword); })
        .Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_FILE).Type(ids::IDC_EXPORT_EDIT, typed).Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_END)
        .Do([&](ui::Dialog& page) {
            EXPECT_EQ(page.Parent()->Text(ids::IDC_EXPORT_NEXT), "Finalizar");
            EXPECT_EQ(static_cast<CWizardDlgExp*>(page.Parent())->FilePath(), typed + ".pfx");
        })
        .Check(ids::IDC_EXPORT_END_INSTALL)
        .Click(ids::IDC_EXPORT_NEXT);
    EXPECT_EQ(wizard.DoModal(), ui::kIdOk);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "El password introducido no es el correcto.",
                                  "Introduzca un nombre de archivo válido!",
                              }));
    EXPECT_EQ(backend.Messages()[0].request.icon, ui::MessageIcon::Error);
    EXPECT_EQ(wizard.History().Path(), (std::vector<int>{300, 301, 302, 305, 306}));
    // The exported file must be readable and writable by its owner only, that is 0600.
    EXPECT_EQ(fs::status(typed + ".pfx").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string subjects = OpenSslSubjects(typed + ".pfx", kChainPassword);
    EXPECT_NE(subjects.find("Bea Exportable"), std::string::npos);
    EXPECT_NE(subjects.find("PRIVATE KEY"), std::string::npos);
    EXPECT_NE(NssList(database.folder).find("Bea Exportable"), std::string::npos)
        << NssList(database.folder);
    // No scratch folder made by the install remains in the case's temporary folder.
    EXPECT_EQ(ScratchLeft(), 0);
}

TEST_F(CertificateActions, ExportWizardClosesAfterThreeWrongPasswords) {
    FillStore({1});
    CCertificateSelection list(Services());
    CWizardDlgExp wizard(Services(), ChainNamed("Bea"));
    backend.On(ids::IDD_EXPORT_WELCOME).Click(ids::IDC_EXPORT_NEXT);
    backend.On(ids::IDD_EXPORT_KEY).Click(ids::IDC_EXPORT_NEXT);
    // Only the password page is scripted three times; no later page is, so the wizard has to close
    // on the third wrong entry.
    for (const char* wrong : {"uno-mal", "dos-mal", "tres-mal"})
        backend.On(ids::IDD_EXPORT_PASSWORD)
            .Type(ids::IDC_EXPORT_EDIT, wrong)
            .Click(ids::IDC_EXPORT_NEXT);
    EXPECT_EQ(wizard.DoModal(), ui::kIdCancel);
    EXPECT_EQ(wizard.WrongPasswords(), 3);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>(3, "El password introducido no es el correcto."));
    // Every scripted step was used, which shows that the wizard asked for the password exactly
    // three times.
    EXPECT_TRUE(backend.ScriptLeft().empty());
}

TEST_F(CertificateActions, ActivationInstallsIntoTheUsersDatabaseWithoutAPasswordOnCommandLines) {
    FillStore({4});
    CCertificateSelection list(Services());
    const fs::path home = work / "home";
    fs::create_directories(home);
    // HOME points into the case folder, so ForUser derives the database path there.
    ASSERT_TRUE(platform::WriteEnvironment("HOME", home.string()).ok());
    SystemCertificateDatabase database = SystemCertificateDatabase::ForUser();
    EXPECT_EQ(database.folder, (home / ".pki/nssdb").string());
    // The slow wrapper keeps the import process alive long enough for the watch to read its
    // command line.
    database.importProgram = SlowImportProgram(work);
    // A password of this case alone, so no other test's command line can hold it.
    const std::string password = "solo-esta-prueba-" + std::to_string(std::random_device{}());
    auto* chain = ChainNamed("Eva");
    // The chain gets a random password of this case first, so finding that text on any command
    // line can only mean this import exposed it.
    ASSERT_EQ(Services().storeService()->changePassword(chain, kChainPassword, password), 0);
    CCertificateDetails details(Services(), chain);
    details.SetSystemDatabase(database);
    // A wrong password first: message 260, nothing installed.
    backend.On(ids::IDD_CERTIFICATE_DETAILS)
        .Click(ids::IDC_DETAILS_ACTIVATE)
        .Click(ids::IDC_DETAILS_ACTIVATE)
        .Click(ids::IDC_CLOSE);
    backend.On(ids::IDD_CERTIFICATE_PASSWORD)
        .Type(ids::IDC_CERT_PASSWORD_EDIT, "no-es-esta")
        .Click(ids::IDOK);
    backend.On(ids::IDD_CERTIFICATE_PASSWORD)
        .Type(ids::IDC_CERT_PASSWORD_EDIT, password)
        .Click(ids::IDOK);
    // The watch starts just before the dialog and stops right after it, covering the whole import.
    CommandLineWatch watch(password, "slow-pk12util");
    EXPECT_EQ(details.DoModal(), ui::kIdOk);
    watch.Stop();
    EXPECT_TRUE(watch.ProgramSeen()); // the watch ran while the import did
    EXPECT_FALSE(watch.SecretSeen());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"El password introducido no es el correcto."});
    const std::string listed = NssList(database.folder);
    EXPECT_NE(listed.find("Eva Lexnet"), std::string::npos) << listed;
    // The database folder that did not exist before was created owner-only, as 0700.
    EXPECT_EQ(fs::status(database.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ScratchLeft(), 0);
}
