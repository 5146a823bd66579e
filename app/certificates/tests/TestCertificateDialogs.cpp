// The certificate list and its details, headless, against the real engine
// with chains the local authority issued.
#include "app/certificates/CCertificateDetails.h"
#include "app/certificates/CCertificateSelection.h"
#include "app/certificates/CertificateList.h"
#include "app/certificates/CertificateListText.h"
#include "app/certificates/tests/CertificateTestSupport.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModules.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "ui/ResourceText.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <map>

using namespace certtest;

namespace {

// Fixture for the list and details dialogs. Each test gets its own headless backend, and
// `installed` keeps that backend in place for the whole test.
class CertificateDialogs : public ::testing::Test {
protected:
    // The result of Services() is discarded. The call only makes sure whatever it prepares exists
    // before any dialog in the test body is built.
    void SetUp() override {
        Services();
        // Problems the backend reports become non-fatal gtest failures, so the test keeps running
        // and every later expectation is still checked.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }

    // Item text -> (colour, accessible description) of the list as shown.
    struct Shown {
        ui::Color color;
        std::string description;
    };
    // Keys the map by item text, so two items with the same text collapse into one entry and the
    // later one wins. Each item's data holds a packed colour, which is cast to 32 bits and
    // unpacked with FromPacked.
    static std::map<std::string, Shown> Items(ui::Dialog& list) {
        std::map<std::string, Shown> items;
        for (int i = 0; i < list.ItemCount(ids::IDC_CERT_LIST); ++i)
            items[list.ItemText(ids::IDC_CERT_LIST, i)] = {
                ui::Color::FromPacked(
                    static_cast<std::uint32_t>(list.ItemData(ids::IDC_CERT_LIST, i))),
                list.ItemDescription(ids::IDC_CERT_LIST, i)};
        return items;
    }

    // Returns the position of the first store chain whose list text starts with name; rfind(name,
    // 0) == 0 is a prefix test. Returns -1 when no chain matches. A prefix is needed because list
    // texts carry suffixes, e.g. "Carlos RDE" matches "Carlos RDE (RDE)".
    int IndexOf(const std::string& name) const {
        const auto& chains = CCertificateSelection::StoreChains();
        for (int i = 0; i < chains.Count(); ++i)
            if (CertificateListText(*chains.Chain(i)).text.rfind(name, 0) == 0)
                return i;
        return -1;
    }

    // Declared before `installed`, so the backend is built first and destroyed last, after the
    // ScopedBackend that refers to it.
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

// Expected item colours: green for an active chain, red for one still pending activation.
const ui::Color kGreen{0, 204, 51};
const ui::Color kRed{255, 0, 0};

} // namespace

// A fresh list in viewing mode, with five store chains, closed without choosing anything.
TEST_F(CertificateDialogs, ListShowsTextsColoursAndStates) {
    FillStore({0, 1, 2, 3, 4});
    CCertificateSelection list(Services());
    std::map<std::string, Shown> items;
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([&](ui::Dialog& d) {
            items = Items(d);
            // The first item starts out selected.
            EXPECT_EQ(d.Selection(ids::IDC_CERT_LIST), 0);
            EXPECT_EQ(d.Text(ids::IDC_CERT_ACTION), "Ver detalles");
            EXPECT_EQ(d.Caption(), "Certificados");
        })
        .Click(ids::IDC_CLOSE);
    // Close ends the dialog with kIdCancel.
    EXPECT_EQ(list.DoModal(), ui::kIdCancel);
    const std::map<std::string, std::pair<ui::Color, std::string>> expected = {
        {"Ana Niveles (AR Nivel 1) (AR Nivel 2),  (RDE)", {kGreen, "Certificado activo"}},
        {"Bea Exportable (exportable)(LEXNET)", {kGreen, "Certificado activo"}},
        {"Carlos RDE (RDE)", {kGreen, "Certificado activo"}},
        {"Dora Provisional (exportable)", {kRed, "Pendiente activación"}},
        {"Eva Lexnet(LEXNET)", {kGreen, "Certificado activo"}},
    };
    // The size check plus the lookup of each expected text together require exactly these five
    // items, no more and no fewer.
    ASSERT_EQ(items.size(), expected.size());
    for (const auto& [text, want] : expected) {
        ASSERT_TRUE(items.count(text)) << text;
        EXPECT_EQ(items[text].color, want.first) << text;
        EXPECT_EQ(items[text].description, want.second) << text;
    }
    // Closing in viewing mode leaves no selected index.
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST_F(CertificateDialogs, EmptyStoreInBothModes) {
    FillStore({});
    // The CertificateList owns one dialog, which is reused below for a viewing run and then a
    // selection run.
    CertificateList certificates;
    CCertificateSelection& list = certificates.Dialog(Services());
    // Viewing: "Ver detalles" has nothing to open.
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([](ui::Dialog& d) { EXPECT_EQ(d.ItemCount(ids::IDC_CERT_LIST), 0); })
        .Click(ids::IDC_CERT_ACTION)
        .Click(ids::IDC_CLOSE);
    list.SetRefresh(true);
    // With an empty list, the action button leaves the dialog open, so only Close ends it, with
    // kIdCancel.
    EXPECT_EQ(list.DoModal(), ui::kIdCancel);
    EXPECT_EQ(list.SelectedIndex(), -1);
    // Selection: OK with index -1, and the list back in viewing mode.
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([](ui::Dialog& d) {
            EXPECT_EQ(d.Text(ids::IDC_CERT_ACTION), "Seleccionar");
            EXPECT_EQ(d.Caption(), "Elija un certificado");
        })
        .Click(ids::IDC_CERT_ACTION);
    list.SetRefresh(true);
    list.SetMode(CCertificateSelection::kSelectionMode);
    list.SetListCaption("Elija un certificado");
    // In selection mode the action button ends the dialog with kIdOk even with nothing to choose,
    // and the index of -1 tells the caller no chain was picked.
    EXPECT_EQ(list.DoModal(), ui::kIdOk);
    EXPECT_EQ(list.SelectedIndex(), -1);
    // The selection mode lasts for one run only and then drops back to viewing.
    EXPECT_EQ(list.Mode(), CCertificateSelection::kViewingMode);
    EXPECT_TRUE(backend.Windows().empty());
    EXPECT_TRUE(backend.Navigations().empty()); // no details were opened
}

TEST_F(CertificateDialogs, SelectionReturnsTheIndexAndCloseResetsTheMode) {
    FillStore({0, 1, 3});
    CertificateList certificates;
    certificates.Reload(Services());
    CCertificateSelection& list = certificates.Dialog(Services());
    // Double-clicking item 2 of three both chooses it and ends the selection run with kIdOk.
    backend.On(ids::IDD_CERTIFICATE_SELECTION).DoubleClick(ids::IDC_CERT_LIST, 2);
    list.SetRefresh(true);
    list.SetMode(CCertificateSelection::kSelectionMode);
    EXPECT_EQ(list.DoModal(), ui::kIdOk);
    EXPECT_EQ(list.SelectedIndex(), 2);
    // Closed after a selection-mode use: viewing mode and no index.
    backend.On(ids::IDD_CERTIFICATE_SELECTION).PressEscape();
    list.SetMode(CCertificateSelection::kSelectionMode);
    EXPECT_EQ(list.DoModal(), ui::kIdCancel);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.Mode(), CCertificateSelection::kViewingMode);
}

TEST_F(CertificateDialogs, NewSaysNotAvailableUntilItsWizardExists) {
    FillStore({0});
    CCertificateSelection list(Services());
    // With no wizard set, the New button only shows the one message checked below.
    backend.On(ids::IDD_CERTIFICATE_SELECTION).Click(ids::IDC_CERT_NEW).Click(ids::IDC_CLOSE);
    list.DoModal();
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text,
              "Esta función todavía no está disponible en esta versión de Corvane.");
    // A wizard runs, then the list is loaded again and refilled.
    int runs = 0;
    // The wizard rewrites the store to two chains while the dialog is open. A count of 2
    // afterwards shows the list was reloaded after the wizard ran.
    list.SetNewRequestWizard([&](ui::Dialog&) {
        ++runs;
        FillStore({0, 3});
    });
    int shown = 0;
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Click(ids::IDC_CERT_NEW)
        .Do([&](ui::Dialog& d) { shown = d.ItemCount(ids::IDC_CERT_LIST); })
        .Click(ids::IDC_CLOSE);
    list.SetRefresh(true);
    list.DoModal();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, 2);
}

TEST_F(CertificateDialogs, DetailsButtonsFollowTheChain) {
    // Six chains, each opened in its own details dialog. The table gives, per chain, the export
    // state and which of activate and revoke are shown.
    FillStore({0, 1, 2, 3, 4, 5});
    CCertificateSelection list(Services());
    struct Case {
        const char* name;
        bool exportEnabled;
        bool activateShown;
        bool revokeShown;
    };
    const Case cases[] = {
        {"Ana Niveles", false, false, false}, {"Bea Exportable", true, true, false},
        {"Carlos RDE", false, false, false},  {"Dora Provisional", true, false, true},
        {"Eva Lexnet", false, true, false},   {"Fran Provisional", false, false, true},
    };
    const std::string report = bridge::test::TestHome() + "/jre/temp.html";
    for (const auto& c : cases) {
        // The chain is looked up by name, so the test does not depend on the store's order.
        const int index = IndexOf(c.name);
        ASSERT_GE(index, 0) << c.name;
        CCertificateDetails details(Services(), CCertificateSelection::StoreChains().Chain(index));
        backend.On(ids::IDD_CERTIFICATE_DETAILS)
            .Do([&](ui::Dialog& d) {
                EXPECT_EQ(d.IsEnabled(ids::IDC_DETAILS_EXPORT), c.exportEnabled) << c.name;
                EXPECT_EQ(d.IsControlVisible(ids::IDC_DETAILS_ACTIVATE), c.activateShown) << c.name;
                // Password and revoke stay enabled for every store chain. Only revoke's visibility
                // changes from case to case.
                EXPECT_TRUE(d.IsEnabled(ids::IDC_DETAILS_PASSWORD)) << c.name;
                EXPECT_TRUE(d.IsEnabled(ids::IDC_DETAILS_REVOKE)) << c.name;
                EXPECT_EQ(d.IsControlVisible(ids::IDC_DETAILS_REVOKE), c.revokeShown) << c.name;
                // The details page is written to jre/temp.html under the test home, and the
                // browser control points at that file.
                EXPECT_EQ(d.Location(ids::IDC_DETAILS_BROWSER), report);
                EXPECT_NE(ReadText(report).find(c.name), std::string::npos) << c.name;
            })
            .Click(ids::IDC_CLOSE);
        // Unlike the list, the details dialog returns kIdOk when closed.
        EXPECT_EQ(details.DoModal(), ui::kIdOk) << c.name;
    }
    // None of the six dialogs raised a message box.
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(CertificateDialogs, DetailsUseTheLanguagesCertificateStylesheet) {
    FillStore({1});
    CCertificateSelection list(Services());
    // The language module's resources supply its own stylesheet, whose template ignores the
    // certificate and writes a fixed paragraph.
    auto resources = ui::ParseResourceText(
        "string 1245 \"x509.xsl\"\nstring 1246 \"1\"\nstring 1248 \"IDR_XSL509IMG1\"\n"
        "string 1247 \"certi.gif\"\ndata IDR_XSL509IMG1 \"GIF89a\"\n"
        "data IDR_XSL509 <<END\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:template match=\"/\"><html><body><p>Plantilla del modulo</p></body></html>"
        "</xsl:template>\n</xsl:stylesheet>\nEND\n");
    ASSERT_TRUE(resources.ok());
    const LanguageHandle module = LanguageModule::FromResources(std::move(*resources));
    // The same module fills both language slots.
    SetLanguageModules(module, module);
    const std::string report = bridge::test::TestHome() + "/jre/temp.html";
    CCertificateDetails details(Services(), CCertificateSelection::StoreChains().Chain(0));
    backend.On(ids::IDD_CERTIFICATE_DETAILS).Click(ids::IDC_CLOSE);
    details.DoModal();
    // The modules are reset right after the dialog, so later tests in the process fall back to the
    // built-in texts.
    SetLanguageModules(nullptr, nullptr);
    const std::string html = ReadText(report);
    EXPECT_NE(html.find("Plantilla del modulo"), std::string::npos) << html;
    // The chain's name is missing from the report, which shows the module's stylesheet replaced
    // the built-in one.
    EXPECT_EQ(html.find("Bea Exportable"), std::string::npos);
}

// A chain the store did not list as its own (a web page's, say): shown and
// printable only.
TEST_F(CertificateDialogs, DetailsOfAChainOfAnotherKindOnlyShowIt) {
    FillStore({1});
    CCertificateSelection list(Services());
    JNIEnv* env = bridge::TheEngineSession().env;
    // Wraps a new global reference to the engine object of the store's first chain as a temporal
    // chain. The same certificate is thereby presented as a chain of another kind than the store's
    // own.
    bridge::Certificate::Enrollment::Chain::TemporalPrivateKeyCertificateChain other(
        env->NewGlobalRef(CCertificateSelection::StoreChains().Chain(0)->engineObject()));
    CCertificateDetails details(Services(), &other);
    backend.On(ids::IDD_CERTIFICATE_DETAILS)
        .Do([](ui::Dialog& d) {
            EXPECT_FALSE(d.IsEnabled(ids::IDC_DETAILS_EXPORT));
            EXPECT_FALSE(d.IsEnabled(ids::IDC_DETAILS_PASSWORD));
            EXPECT_FALSE(d.IsEnabled(ids::IDC_DETAILS_REVOKE));
            EXPECT_FALSE(d.IsControlVisible(ids::IDC_DETAILS_REVOKE));
            EXPECT_TRUE(d.IsControlVisible(ids::IDC_DETAILS_ACTIVATE)); // it carries .41.1
        })
        .Click(ids::IDC_CLOSE);
    EXPECT_EQ(details.DoModal(), ui::kIdOk);
    // The report still shows the chain's subject, even though every action on it is disabled.
    EXPECT_NE(ReadText(bridge::test::TestHome() + "/jre/temp.html").find("Bea Exportable"),
              std::string::npos);
}
