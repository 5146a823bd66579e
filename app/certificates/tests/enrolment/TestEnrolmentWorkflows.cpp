// The enrolment workflows against the engine and the local authority: from a
// registration office's request file to an active certificate over three
// starts; the renewal offers of the start-up pass by days to expiry; renewal
// requests of both kinds reaching the authority and the store, then accepted
// at the next start; the renewal contract signed, posted and accepted.
#include "app/certificates/CWizardDlgPeticionRenovacion.h"
#include "app/certificates/CertificateActivationPass.h"
#include "app/certificates/PendingRequestPass.h"
#include "app/certificates/RenewalDocuments.h"
#include "app/certificates/WizardDlgRenovacionCertificado.h"
#include "app/certificates/tests/enrolment/EnrolmentTestEnvironment.h"
#include "app/language/CorvaneIds.h"
#include "app/settings/IniFile.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "platform/Environment.h"
#include "platform/EnvironmentFolders.h"
#include "platform/ProcessShell.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace enroltest;

namespace {

// Fixture for cases that share one engine, one authority and one home store for the whole program.
// Chains from earlier cases stay in the store, so each case compares counts against a listing
// taken at its start.
class Enrolment : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp also skips the test body.
        if (!fs::exists(BRIDGE_AUTHORITY_COMMAND))
            GTEST_SKIP() << "the local authority is not built";
        // If the environment is not ready, the authority's log is printed with the failure.
        ASSERT_TRUE(Env().ready) << Env0().authority->Log();
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        // A private temporary folder of the case's own: the cases run side by
        // side, and each looks for what its wizards leave there.
        const fs::path temp = fs::current_path() / "enrolment-temp-cases" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // remove_all first clears whatever an earlier run left under this case's name. owner_all
        // then leaves the folder at mode 0700.
        fs::remove_all(temp);
        fs::create_directories(temp);
        fs::permissions(temp, fs::perms::owner_all);
        // TEMP ends in "/", and a later check compares the parent of a wizard folder plus "/"
        // against TemporaryFolder().
        ASSERT_TRUE(platform::WriteEnvironment("TEMP", temp.string() + "/").ok());
    }

    // The texts of the messages shown since the mark, then a new mark.
    std::vector<std::string> NewMessages() {
        std::vector<std::string> texts;
        for (std::size_t i = m_mark; i < backend.Messages().size(); ++i)
            texts.push_back(backend.Messages()[i].request.text);
        m_mark = backend.Messages().size();
        return texts;
    }
    std::size_t m_mark = 0;

    // The store's chains: common names of the provisional and of the other ones.
    struct Listing {
        int provisional = 0;
        int active = 0;
    };
    // Counts chains rather than listing names. A chain counts as provisional when the list can
    // view it as a SelfSignedCertificateChain, and every other entry counts as active.
    static Listing Store() {
        bridge::OwnedList chains;
        EXPECT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()), 0);
        Listing listing;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            if (chains.at<bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain>(
                    static_cast<long long>(i)) != nullptr)
                ++listing.provisional;
            else
                ++listing.active;
        }
        return listing;
    }

    // The renewal wizards' private folders in the temporary folder.
    static std::vector<fs::path> RenewalFolders() {
        std::vector<fs::path> found;
        std::error_code ignored;
        for (const auto& entry :
             fs::directory_iterator(platform::TemporaryFolder().value(), ignored))
            if (entry.path().filename().string().rfind(RenewalDocuments::kFolderPrefix, 0) == 0)
                found.push_back(entry.path());
        return found;
    }
    // Masking with perms::mask keeps only the permission bits, so the result compares directly
    // with 0700 or 0600.
    static unsigned ModeOf(const fs::path& path) {
        std::error_code ignored;
        return static_cast<unsigned>(fs::status(path, ignored).permissions() & fs::perms::mask);
    }

    static std::string Renew(const std::string& key) {
        IniFile settings;
        settings.SetFile(SettingsFile());
        return settings.GetValue(key, kRenewSection, "<none>");
    }

    // The chain of the store whose common name is cn (owned by chains).
    static bridge::Certificate::Chain::PrivateKeyCertificateChain*
    ChainNamed(bridge::OwnedList& chains, const std::string& cn) {
        // `chains` is filled by the caller's list and owns every entry, so the returned pointer is
        // valid only while the caller keeps that list alive.
        EXPECT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()), 0);
        for (std::size_t i = 0; i < chains.size(); ++i) {
            auto* chain = chains.at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(
                static_cast<long long>(i));
            // Entries that cannot be viewed as private-key chains are skipped.
            if (chain == nullptr)
                continue;
            if (const auto main = domain::MainCertificateOf(*chain);
                main && domain::SubjectText(*main, domain::oid::kCommonName) == cn)
                return chain;
        }
        ADD_FAILURE() << "no chain " << cn;
        return nullptr;
    }

    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

constexpr int kNext = 1072; // the request wizard's "Siguiente >>"

} // namespace

TEST_F(Enrolment, RequestFileBecomesAnActiveCertificateOverThreeStarts) {
    const std::string data = Env().home + "/jre/data/";
    std::string headers;
    // The authority writes the request file to data/marta.sig. Passing a header string makes Admin
    // ask for the headers as well.
    ASSERT_TRUE(Admin("request-file",
                      {"user=marta.user", "password=Cuenta-Marta-1", "cn=Marta Solicitante",
                       "givenName=Marta", "surname=Solicitante", "serialNumber=44444444A",
                       "qualified=1", "home=" + Env().home},
                      data + "marta.sig", &headers));
    // The contract beside the request file is expected later under the name marta_contrato_tss.slc
    // with the same content.
    WriteFile(data + "marta_contrato.slc", "contrato firmado\n");
    // Baseline counts, since earlier cases may have left chains in the shared store.
    const Listing before = Store();

    // An old-format request cancelled on the password page: its chains (A and B) leave the
    // store again and the request file stays.
    const std::string oldData = Env().home + "/old-data/";
    fs::create_directories(oldData);
    ASSERT_TRUE(Admin("request-file",
                      {"user=vieja.user", "password=Cuenta-Vieja-1", "cn=Vieja Solicitante",
                       "format=old", "home=" + Env().home},
                      oldData + "vieja.sig"));
    int created = 0;
    backend.On(ids::IDD_PET_ACCOUNT)
        .Type(ids::IDC_PET_USER, "vieja.user")
        .Type(ids::IDC_PET_PASSWORD, "Cuenta-Vieja-1")
        .Type(ids::IDC_PET_CONFIRM, "Cuenta-Vieja-1")
        .Click(kNext);
    backend.On(ids::IDD_PET_DATA)
        .Do([&](ui::Dialog&) { created = Store().provisional - before.provisional; })
        .Click(kNext);
    backend.On(ids::IDD_PET_KEY_PASSWORD).Click(ids::IDCANCEL);
    // Only the old-format file is in oldData, so this pass handles just that request.
    PendingRequestPass(Env().services, oldData);
    EXPECT_EQ(created, 2) << "chains A and B of the old format";
    EXPECT_EQ(Store().provisional, before.provisional);
    // After a cancel, the request file stays in place and no "~" copy of it is left behind.
    EXPECT_TRUE(fs::exists(oldData + "vieja.sig"));
    EXPECT_FALSE(fs::exists(oldData + "vieja.sig~"));

    // A web password of 7 characters restarts the wizard; then the account opens the file.
    backend.On(ids::IDD_PET_ACCOUNT)
        .Type(ids::IDC_PET_USER, "marta.user")
        .Type(ids::IDC_PET_PASSWORD, "Cuenta1")
        .Type(ids::IDC_PET_CONFIRM, "Cuenta1")
        .Click(kNext);
    backend.On(ids::IDD_PET_ACCOUNT)
        .Do([](ui::Dialog& page) {
            EXPECT_EQ(page.TopLevel().Caption(), "Petición de certificado (marta)");
            // Back is disabled on the first page of the restarted wizard.
            EXPECT_FALSE(page.TopLevel().IsEnabled(ids::IDC_PET_BACK));
        })
        .Type(ids::IDC_PET_PASSWORD, "Cuenta-Marta-1")
        .Type(ids::IDC_PET_CONFIRM, "Cuenta-Marta-1")
        .Click(kNext);
    backend.On(ids::IDD_PET_DATA)
        .Do([](ui::Dialog& page) {
            EXPECT_TRUE(page.TopLevel().IsEnabled(ids::IDC_PET_PRINT));
            // The data page renders the request into jre/temp.html, and printing is offered.
            EXPECT_NE(ReadFile(Env().home + "/jre/temp.html").find("Marta Solicitante"),
                      std::string::npos);
        })
        .Click(kNext);
    // A password of 7 characters first (253), then a good one.
    backend.On(ids::IDD_PET_KEY_PASSWORD)
        .Type(ids::IDC_PET_PASSWORD, "Clave12")
        .Type(ids::IDC_PET_KEY_CONFIRM, "Clave12")
        .Click(kNext);
    backend.On(ids::IDD_PET_KEY_PASSWORD)
        .Type(ids::IDC_PET_PASSWORD, "Marta-Clave-9")
        .Type(ids::IDC_PET_KEY_CONFIRM, "Marta-Clave-9")
        .Click(kNext);
    // The raw control ids receive three question and answer pairs.
    backend.On(ids::IDD_PET_QUESTIONS)
        .Type(1007, "Color?")
        .Type(1008, "verde")
        .Type(1013, "Ciudad?")
        .Type(1014, "Lleida")
        .Type(1015, "Animal?")
        .Type(1016, "gato")
        .Click(kNext);
    backend.On(ids::IDD_PET_END)
        .Do([](ui::Dialog& page) {
            EXPECT_EQ(page.TopLevel().Text(ids::IDC_PET_NEXT), "Finalizar");
        })
        .Click(kNext);
    // This pass handles marta.sig. ScriptLeft being empty afterwards shows every page above was
    // actually reached.
    PendingRequestPass(Env().services, data);
    EXPECT_TRUE(backend.ScriptLeft().empty());
    // Two identical length messages: one from the account page and one from the key password page.
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{
                  "Los passwords deben tener una longitud mínima de 8 caracteres.",
                  "Los passwords deben tener una longitud mínima de 8 caracteres."}));
    // Consuming the request leaves neither the file nor any "~", "1" or "2" sibling.
    EXPECT_FALSE(fs::exists(data + "marta.sig")) << "the request file is consumed";
    EXPECT_FALSE(fs::exists(data + "marta.sig~"));
    EXPECT_FALSE(fs::exists(data + "marta.sig1") || fs::exists(data + "marta.sig2"));
    EXPECT_EQ(ReadFile(data + "marta_contrato_tss.slc"), "contrato firmado\n");
    EXPECT_EQ(Store().provisional, before.provisional + 1);
    // One request waits at the authority (a line "ID new REFERENCE").
    const std::string pending = Admin("enrollment/pending", {}).value_or("");
    // Without the multiline flag, ^ and $ anchor to the whole answer, so this requires exactly one
    // pending line.
    EXPECT_TRUE(std::regex_search(pending, std::regex("^\\S+ new \\S+\n?$"))) << pending;

    // The next start: not issued yet.
    CertificateActivationPass pass([](auto&, int) {
        ADD_FAILURE() << "no renewal offer for a provisional chain";
        return RenewalOfferOutcome{};
    });
    auto steps = pass.Run(Env().services, SettingsFile());
    // The not-yet-issued notice uses the application caption.
    EXPECT_EQ(backend.Messages().back().request.caption, "Corvane");
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{"El certificado a nombre de Marta Solicitante todavía no "
                                        "está disponible. \nVuelva a intentarlo en unas horas."}));

    // Issued: a wrong password is refused and the chain stays provisional.
    ASSERT_TRUE(Admin("enrollment/issue", {}));
    backend.On(ids::IDD_ADD_NEW_CERTIFICATE)
        .Do([](ui::Dialog& d) {
            EXPECT_EQ(d.Caption(), "Validación de certicado");
            EXPECT_EQ(d.Text(ids::IDC_ACCEPT_GIVEN), "Marta");
            EXPECT_EQ(d.Text(ids::IDC_ACCEPT_SURNAME), "Solicitante");
            EXPECT_EQ(d.Text(ids::IDC_ACCEPT_ID), "44444444A");
            EXPECT_EQ(d.Text(ids::IDC_ACCEPT_ORGANISATION), "Marta Solicitante");
            EXPECT_EQ(
                d.Text(ids::IDC_ACCEPT_EXPLANATION).rfind("Su certificado ha sido recibido", 0),
                0u);
        })
        .Type(ids::IDC_ACCEPT_PASSWORD, "no-es-esta")
        .Click(ui::kIdOk);
    // A wrong password leaves the chain provisional and adds the numbered message.
    steps = pass.Run(Env().services, SettingsFile());
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{"El password es incorrecto o se ha producido un error al "
                                        "aceptar la clave temporal del certificado. nº1"}));
    EXPECT_EQ(Store().provisional, before.provisional + 1);

    // The next start accepts it with the password chosen in the wizard.
    backend.On(ids::IDD_ADD_NEW_CERTIFICATE)
        .Type(ids::IDC_ACCEPT_PASSWORD, "Marta-Clave-9")
        .Click(ui::kIdOk);
    // The third start, with the key password chosen in the wizard, brings no message.
    steps = pass.Run(Env().services, SettingsFile());
    EXPECT_EQ(NewMessages(), std::vector<std::string>{});
    EXPECT_TRUE(backend.ScriptLeft().empty());
    // The provisional count drops back to the baseline while the active count rises by one, so the
    // accepted chain replaces the provisional one.
    EXPECT_EQ(Store().provisional, before.provisional);
    EXPECT_EQ(Store().active, before.active + 1);
    bool accepted = false;
    // At least one step must report a provisional chain that was accepted.
    for (const auto& step : steps)
        accepted |= step.accepted && step.provisional;
    EXPECT_TRUE(accepted);
}

TEST_F(Enrolment, RenewalIsOfferedOnceWithinSixtyDaysAndTheDecisionKept) {
    const std::string qualified = "ext.1.3.6.1.4.1.18332.40=";
    // Each chain carries a key in the ...18332.19 extension. Eva reuses Bea's key id-59, and Fede
    // has none.
    ASSERT_TRUE(Install("p-75", {"cn=Ana Setenta", "days=75", "ext.1.3.6.1.4.1.18332.19=id-75"}));
    ASSERT_TRUE(Install(
        "p-59", {"cn=Bea Cincuenta", "days=59", qualified, "ext.1.3.6.1.4.1.18332.19=id-59"}));
    ASSERT_TRUE(
        Install("p-exp", {"cn=Caro Caducada", "notBefore=2019-01-01T00:00:00Z",
                          "notAfter=2020-01-01T00:00:00Z", "ext.1.3.6.1.4.1.18332.19=id-exp"}));
    ASSERT_TRUE(Install("p-365", {"cn=Dani Lejos", "days=365", "ext.1.3.6.1.4.1.18332.19=id-365"}));
    ASSERT_TRUE(
        Install("p-dup", {"cn=Eva Misma Clave", "days=50", "ext.1.3.6.1.4.1.18332.19=id-59"}));
    ASSERT_TRUE(Install("p-none", {"cn=Fede Sin Clave", "days=30"}));

    std::vector<std::pair<std::string, int>> offers;
    CertificateActivationPass pass(
        [&](bridge::Certificate::Chain::PrivateKeyCertificateChain& chain, int days) {
            const auto main = domain::MainCertificateOf(chain);
            offers.emplace_back(main ? domain::SubjectText(*main, domain::oid::kCommonName) : "",
                                days);
            // Every offer is accepted by the callback. The decision is then stored under the
            // chain's key and read back below.
            return RenewalOfferOutcome{true, true};
        });
    const auto steps = pass.Run(Env().services, SettingsFile());
    EXPECT_TRUE(backend.Messages().empty()) << "active chains are looked up silently";
    // Only Bea is offered, installed with 59 days and reported at 58. Eva shares Bea's key and
    // gets no second offer in the same start.
    EXPECT_EQ(offers, (std::vector<std::pair<std::string, int>>{{"Bea Cincuenta", 58}}));
    // Ana's key has nothing stored, since Ana was never offered.
    EXPECT_EQ(Renew("id-59"), "2");
    EXPECT_EQ(Renew("id-75"), "<none>");

    using Answer = ActivationStep::Answer;
    struct Expected {
        const char* key;
        Answer answer;
        bool offered;
    };
    // One step per installed chain, in installation order. The chain without a key gets an empty
    // key and is not asked about.
    const Expected expected[] = {
        {"id-75", Answer::NothingNew, false}, {"id-59", Answer::NothingNew, true},
        {"id-exp", Answer::Failed, false},    {"id-365", Answer::NotAsked, false},
        {"id-59", Answer::NothingNew, false}, {"", Answer::NotAsked, false},
    };
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].key, expected[i].key) << i;
        EXPECT_EQ(steps[i].answer, expected[i].answer) << i;
        EXPECT_EQ(steps[i].offered, expected[i].offered) << i;
    }
    // The expired chain was asked about; the engine refuses an answer that no longer builds
    // to a trust anchor (7), silently for an active chain.
    EXPECT_LT(*steps[2].days, 0.0);
    EXPECT_EQ(steps[2].code, 7);

    // Declined: the next start looks it up again but offers nothing.
    offers.clear();
    // The stored decision stops a second offer, even though the chain is looked up again.
    pass.Run(Env().services, SettingsFile());
    EXPECT_TRUE(offers.empty());
}

TEST_F(Enrolment, RenewalRequestsOfBothKindsReachTheAuthorityAndAreAcceptedLater) {
    ASSERT_TRUE(Install("Rosa-Actual-1",
                        {"cn=Rosa Renovable", "givenName=Rosa", "days=75",
                         "ext.1.3.6.1.4.1.18332.40=", "ext.1.3.6.1.4.1.18332.19=id-rosa"}));
    ASSERT_TRUE(Install("p-exportable", {"cn=Pablo Exportable", "days=75"}));
    IniFile settings;
    settings.SetFile(SettingsFile());
    // A decision for id-rosa is stored before the wizards run. Its reset to "0" is checked once
    // the renewal is accepted.
    ASSERT_TRUE(settings.PutValue("1", "id-rosa", kRenewSection));
    const std::string contract = Env().home + "/contrato-catalogo.pdf";
    WriteFile(contract, "%PDF-1.4 contrato\n");
    const Listing before = Store();
    const int next = ids::IDC_SIGN_NEXT, back = ids::IDC_SIGN_BACK;

    // Catalogue: only the qualified chain is listed; back from the password keeps the document.
    backend.On(ids::IDD_RENEWAL_CERTIFICATE)
        .Do([](ui::Dialog& page) {
            // This ASSERT leaves only the lambda, not the test.
            ASSERT_EQ(page.ItemCount(ids::IDC_SIGN_CERTIFICATES), 1);
            EXPECT_EQ(page.ItemText(ids::IDC_SIGN_CERTIFICATES, 0), "Rosa Renovable");
            EXPECT_EQ(page.Text(ids::IDC_RENEWAL_LABEL),
                      "Seleccione el certificado con el que desea solicitar la petición");
            EXPECT_FALSE(page.TopLevel().IsEnabled(ids::IDC_SIGN_BACK));
        })
        .Click(next);
    // Next before choosing a kind gives the first message checked below. Catalogue is then chosen.
    backend.On(ids::IDD_RENEWAL_KIND).Click(next).Click(ids::IDC_RENEWAL_CATALOGUE).Click(next);
    // Next with no document gives the second message. ChooseFile prepares the file for the Browse
    // button, which then fills the field.
    backend.On(ids::IDD_RENEWAL_DOCUMENT)
        .Click(next)
        .ChooseFile(contract)
        .Click(ids::IDC_RENEWAL_BROWSE)
        .Click(next);
    // Going back from the password page returns to the document page. The second script for that
    // page checks that the chosen path was kept.
    backend.On(ids::IDD_RENEWAL_PASSWORD).Click(back);
    backend.On(ids::IDD_RENEWAL_DOCUMENT)
        .Do([&](ui::Dialog& page) { EXPECT_EQ(page.Text(ids::IDC_RENEWAL_DOCUMENT), contract); })
        .Click(next);
    backend.On(ids::IDD_RENEWAL_PASSWORD)
        .Type(ids::IDC_RENEWAL_PASSWORD, "no-es")
        .Click(next)
        .Type(ids::IDC_RENEWAL_PASSWORD, "Rosa-Actual-1")
        .Click(next);
    backend.On(ids::IDD_RENEWAL_NEW_PASSWORD)
        .Type(ids::IDC_PET_PASSWORD, "Rosa-Nueva-22")
        .Type(ids::IDC_PET_KEY_CONFIRM, "Rosa-Nueva-22")
        .Click(next);
    backend.On(ids::IDD_RENEWAL_END).Click(next);
    {
        // The wizard lives in its own block so it is destroyed, and its cleanup done, before the
        // checks that follow.
        CWizardDlgPeticionRenovacion wizard(Env().services);
        EXPECT_EQ(wizard.DoModal(), ui::kIdOk);
    }
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{"Seleccione el tipo de certificado que solicita",
                                        "El documento seleccionado no es válido",
                                        "El password introducido no es el correcto."}));
    // The catalogue renewal left one new provisional chain in the store.
    EXPECT_EQ(Store().provisional, before.provisional + 1);

    // Pseudonym: the contract text is written to the wizard's private folder once accepted.
    backend.On(ids::IDD_RENEWAL_CERTIFICATE).Click(next);
    backend.On(ids::IDD_RENEWAL_KIND).Click(ids::IDC_RENEWAL_PSEUDONYM).Click(next);
    // Next with an empty alias gives the pseudonym message before "Nebulosa" is typed.
    backend.On(ids::IDD_RENEWAL_ALIAS)
        .Click(next)
        .Type(ids::IDC_RENEWAL_ALIAS, "Nebulosa")
        .Click(next);
    backend.On(ids::IDD_RENEWAL_TEXT)
        .Do([](ui::Dialog& page) {
            EXPECT_EQ(page.Text(ids::IDC_CONTRACT_TEXT),
                      CWizardDlgPeticionRenovacion::PseudonymContract("Nebulosa"));
        })
        .Click(next)
        .Check(ids::IDC_CONTRACT_ACCEPT)
        .Click(next);
    // The accepted text lies in the wizard's private folder while it runs.
    std::string contractText;
    backend.On(ids::IDD_RENEWAL_PASSWORD)
        .Do([&](ui::Dialog&) {
            // Checked while the wizard is still open. There is exactly one private folder, at
            // 0700, holding contrato.txt at 0600.
            const auto folders = RenewalFolders();
            ASSERT_EQ(folders.size(), 1u);
            EXPECT_EQ(ModeOf(folders[0]), 0700u);
            EXPECT_EQ(ModeOf(folders[0] / "contrato.txt"), 0600u);
            contractText = ReadFile((folders[0] / "contrato.txt").string());
        })
        .Type(ids::IDC_RENEWAL_PASSWORD, "Rosa-Actual-1")
        .Click(next);
    backend.On(ids::IDD_RENEWAL_NEW_PASSWORD)
        .Type(ids::IDC_PET_PASSWORD, "Rosa-Nueva-22")
        .Type(ids::IDC_PET_KEY_CONFIRM, "Rosa-Nueva-22")
        .Click(next);
    backend.On(ids::IDD_RENEWAL_END).Click(next);
    {
        CWizardDlgPeticionRenovacion wizard(Env().services);
        EXPECT_EQ(wizard.DoModal(), ui::kIdOk);
    }
    EXPECT_TRUE(backend.ScriptLeft().empty());
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{"El pseudonimo seleccionado no es válido",
                                        "Antes de continuar  debe aceptar el contrato"}));
    EXPECT_EQ(contractText, CWizardDlgPeticionRenovacion::PseudonymContract("Nebulosa"));
    // Destroying the wizard removed its private folder.
    EXPECT_TRUE(RenewalFolders().empty()) << "the contract text is gone with the wizard";
    EXPECT_EQ(Store().provisional, before.provisional + 2);
    const std::string pending = Admin("enrollment/pending", {}).value_or("");
    std::size_t renewals = 0;
    // Moving `at` one past each hit counts separate occurrences. A list with two renewal lines
    // yields 2.
    for (std::size_t at = 0; (at = pending.find(" renewal ", at)) != std::string::npos; ++at)
        ++renewals;
    EXPECT_EQ(renewals, 2u) << pending;

    // Issued: the next start offers the renewed certificate for Rosa (explanation 107) and
    // resets her decision. The provisional chains of the new keys may be asked about too.
    ASSERT_TRUE(Admin("enrollment/issue", {}));
    backend.On(ids::IDD_ADD_NEW_CERTIFICATE)
        .Do([](ui::Dialog& d) {
            EXPECT_EQ(d.Caption(), "Validación de certicado");
            EXPECT_EQ(d.Text(ids::IDC_ACCEPT_GIVEN), "Rosa");
            EXPECT_EQ(
                d.Text(ids::IDC_ACCEPT_EXPLANATION).rfind("Su certificado ha sido renovado", 0),
                0u);
        })
        .Type(ids::IDC_ACCEPT_PASSWORD, "Rosa-Nueva-22")
        .Click(ui::kIdOk);
    // Two more acceptance dialogs are scripted to cancel, for the provisional chains of the new
    // keys.
    for (int i = 0; i < 2; ++i)
        backend.On(ids::IDD_ADD_NEW_CERTIFICATE).Click(ui::kIdCancel);
    CertificateActivationPass pass([](auto&, int) {
        ADD_FAILURE() << "no renewal offer at 75 days";
        return RenewalOfferOutcome{};
    });
    const auto steps = pass.Run(Env().services, SettingsFile());
    ASSERT_FALSE(steps.empty());
    // Rosa's step comes first and is accepted, and her stored decision returns to "0".
    EXPECT_EQ(steps[0].key, "id-rosa");
    EXPECT_TRUE(steps[0].accepted);
    EXPECT_EQ(Renew("id-rosa"), "0");
}

TEST_F(Enrolment, RenewalContractIsSignedPostedAndAcceptedByTheAuthority) {
    ASSERT_TRUE(
        Install("Lucia-Clave-1",
                {"cn=Lucia Juridica", "givenName=Lucia", "surname=Juridica", "days=59",
                 "ext.1.3.6.1.4.1.18332.10.4=B12345678", "ext.1.3.6.1.4.1.18332.19=id-lucia"}));
    const std::string temp = platform::TemporaryFolder().value();
    // The wizard's private folder (seen from the page that shows the
    // document) and what it held, read while the wizard runs.
    fs::path folder;
    std::string document;
    const std::string contractContent = Env().home + "/contrato.content";
    const int next = ids::IDC_SIGN_NEXT;
    // "Ver Precios" hands the fee page's address to the document opener.
    const std::string opened = Env().home + "/opened.txt";
    const std::string opener = Env().home + "/opener.sh";
    // The opener writes its first argument to a ".part" file and then renames it, so the test
    // never reads a half-written file.
    WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > " + opened + ".part && mv " + opened +
                          ".part " + opened + "\n");
    fs::permissions(opener, fs::perms::owner_all);
    ASSERT_TRUE(platform::WriteEnvironment(platform::kDocumentOpenerVariable, opener).ok());
    // "Ver Precios" is clicked before the page's texts are checked. The certificate was installed
    // with 59 days and shows 58.
    backend.On(ids::IDD_CONTRACT_BEGIN)
        .Click(ids::IDC_CONTRACT_PRICES)
        .Do([](ui::Dialog& page) {
            const std::string text = page.Text(ids::IDC_CONTRACT_EXPIRY);
            EXPECT_NE(text.find("Lucia Juridica"), std::string::npos) << text;
            EXPECT_NE(text.find("caducará en  58 días"), std::string::npos) << text;
            EXPECT_EQ(page.Text(ids::IDC_CONTRACT_NOTE),
                      "*Este proceso debe realizarse antes de que caduque el certificado");
        })
        .Click(next);
    // The first account, with nine digits, gives the bank message. Retyping it with ten digits
    // lets Next proceed.
    backend.On(ids::IDD_CONTRACT_PAYMENT)
        .Click(ids::IDC_PAYMENT_BANK)
        .Type(ids::IDC_PAYMENT_BANK_CODE, "2100")
        .Type(ids::IDC_PAYMENT_BRANCH, "0001")
        .Type(ids::IDC_PAYMENT_DC, "12")
        .Type(ids::IDC_PAYMENT_ACCOUNT, "012345678")
        .Type(ids::IDC_PET_USER, "Lucia Juridica")
        .Click(next)
        .Type(ids::IDC_PAYMENT_ACCOUNT, "0123456789")
        .Click(next);
    backend.On(ids::IDD_CONTRACT_RESUME)
        .Do([&](ui::Dialog& page) {
            // The private folder is found through the parent of the browser's location.
            folder = fs::path(page.Location(ids::IDC_CONTRACT_BROWSER)).parent_path();
            EXPECT_EQ(folder.parent_path().string() + "/", temp);
            EXPECT_EQ(folder.filename().string().rfind(RenewalDocuments::kFolderPrefix, 0), 0u);
            EXPECT_EQ(ModeOf(folder), 0700u);
            for (const char* name : {"doc.xml", "doc-view.xml", "renovacion-es.xsl"})
                EXPECT_EQ(ModeOf(folder / name), 0600u) << name;
            const std::string doc = ReadFile((folder / "doc.xml").string());
            document = doc;
            EXPECT_NE(doc.find("renovacion-es.xsl\"?>\n<renovacion>"), std::string::npos) << doc;
            EXPECT_NE(doc.find("<pjuridica><razonsocial>Lucia Juridica</razonsocial>"),
                      std::string::npos)
                << doc;
            EXPECT_NE(doc.find("<cuenta>0123456789</cuenta>"), std::string::npos) << doc;
            // doc.xml points at the stylesheet on the authority's server, while doc-view.xml
            // points at the local copy next to it.
            EXPECT_NE(doc.find("href=\"" + Env0().authority->Subscribers() +
                               "security/recursos/xsl/renovacion-es.xsl\""),
                      std::string::npos)
                << doc;
            // Shown as a copy beside the stylesheet the authority served.
            EXPECT_EQ(page.Location(ids::IDC_CONTRACT_BROWSER), (folder / "doc-view.xml").string());
            EXPECT_NE(
                ReadFile((folder / "doc-view.xml").string()).find("href=\"renovacion-es.xsl\""),
                std::string::npos);
            EXPECT_NE(ReadFile((folder / "renovacion-es.xsl").string()).find("<xsl:stylesheet"),
                      std::string::npos);
            EXPECT_TRUE(page.TopLevel().IsEnabled(ids::IDC_SIGN_PRINT));
        })
        .Click(next)
        .Check(ids::IDC_CONTRACT_ACCEPT)
        .Click(next);
    backend.On(ids::IDD_RENEWAL_PASSWORD)
        .Type(ids::IDC_RENEWAL_PASSWORD, "otra")
        .Click(next)
        .Type(ids::IDC_RENEWAL_PASSWORD, "Lucia-Clave-1")
        .Click(next);
    backend.On(ids::IDD_CONTRACT_END)
        .Do([&](ui::Dialog& page) {
            EXPECT_EQ(page.TopLevel().Text(ids::IDC_SIGN_NEXT), "Finalizar");
            EXPECT_FALSE(page.TopLevel().IsEnabled(ids::IDC_SIGN_BACK));
            // The signed contract OpenSSL reads holds the document the authority accepted.
            std::string output;
            // "-noverify" skips checking the signer's chain but still extracts the signed content
            // into contractContent, which is compared with doc.xml later.
            EXPECT_EQ(bridge::test::RunProgram({"openssl", "cms", "-verify", "-noverify", "-inform",
                                                "DER", "-in", (folder / "contrato.slc").string(),
                                                "-out", contractContent},
                                               &output),
                      0)
                << output;
        })
        .Click(next);
    // Here the real contract wizard runs as the renewal offer.
    CertificateActivationPass pass([](auto& chain, int days) {
        return RunRenewalContractWizard(Env().services, chain, days);
    });
    const auto steps = pass.Run(Env().services, SettingsFile());
    EXPECT_TRUE(backend.ScriptLeft().empty());
    EXPECT_EQ(NewMessages(),
              (std::vector<std::string>{"Introduzca los datos bancarios correctos",
                                        "Antes de continuar  debe aceptar el contrato",
                                        "El password introducido no es el correcto."}));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].offered);
    // The opener may finish after Run returns, so the test polls for up to 100 × 50 ms, that is 5
    // seconds.
    for (int i = 0; i < 100 && !fs::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(opened), Env0().authority->Subscribers() + "AC/tasas/");
    // Finishing the contract wizard stores "1" for the chain's key.
    EXPECT_EQ(Renew("id-lucia"), "1");
    EXPECT_EQ(ReadFile(contractContent), document);
    // Name, identity number and bank account are gone with the wizard.
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(RenewalFolders().empty());

    // Cancel on any step leaves both flags as they were.
    bridge::OwnedList chains;
    // `chains` must outlive `chain`, since it owns the object the pointer refers to.
    auto* chain = ChainNamed(chains, "Lucia Juridica");
    ASSERT_NE(chain, nullptr);
    backend.On(ids::IDD_CONTRACT_BEGIN).Click(next);
    backend.On(ids::IDD_CONTRACT_PAYMENT).Click(ids::IDCANCEL);
    // The day count of 3 is passed straight to the wizard instead of being computed from the
    // certificate.
    WizardDlgRenovacionCertificado wizard(Env().services, chain, 3);
    // A cancel still ends with kIdOk, so Finished and Declined are what tell the outcome apart.
    EXPECT_EQ(wizard.DoModal(), ui::kIdOk);
    EXPECT_FALSE(wizard.Finished());
    EXPECT_FALSE(wizard.Declined());
}
