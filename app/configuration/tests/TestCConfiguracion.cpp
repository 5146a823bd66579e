// The configuration dialog headless, in a scratch home: its tabs and pages,
// what "Aceptar" writes and what "Cancelar" does not.

#include "app/configuration/CConfiguracion.h"
#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModules.h"
#include "app/settings/IniFile.h"
#include "app/settings/ProxyRecord.h"
#include "app/tests/AppTestSupport.h"
#include "platform/ApplicationHome.h"
#include "ui/headless/HeadlessBackend.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using apptest::ReadFile;
using apptest::WriteFile;

// Collects the item texts of a list, in list order.
std::vector<std::string> Items(const ui::Dialog& d, int list) {
    std::vector<std::string> items;
    for (int i = 0; i < d.ItemCount(list); ++i)
        items.push_back(d.ItemText(list, i));
    return items;
}

std::string SelectedText(const ui::Dialog& d, int list) {
    const int selected = d.Selection(list);
    return selected < 0 ? "<none>" : d.ItemText(list, selected);
}

// Each test gets a scratch home with jre/bincv/language, made the program's home through the
// override. A headless backend is installed for the test's lifetime.
class ConfigurationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so that TearDown can put the previous override back.
        m_oldHome = platform::HomeOverride();
        std::filesystem::create_directories(home / "jre/bincv/language");
        ASSERT_TRUE(platform::SetHomeOverride(home.Path()).ok());
        // Anything the backend reports as wrong fails the test.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }
    void TearDown() override {
        // Releases any language modules a test loaded, before the scratch home is removed.
        ReleaseLanguageModules();
        (void)platform::SetHomeOverride(m_oldHome);
    }

    std::string Settings() const { return home / "jre/corvane.ini"; }
    std::string LanguageFolder() const { return home / "jre/bincv/language/"; }
    // The "<missing>" default tells an absent key apart from an empty value.
    std::string Ini(const char* key, const char* section) const {
        IniFile ini;
        ini.SetFile(Settings());
        return ini.GetValue(key, section, "<missing>");
    }
    void Module(const std::string& file, const std::string& text) const {
        WriteFile(LanguageFolder() + file, text);
    }
    // Follows the same order as RunConfiguration, without an owner, and returns how the dialog
    // closed.
    int Run(bool invoiceTool) {
        CConfiguracion dialog(LanguageFolder());
        dialog.SetInvoiceToolPresent(invoiceTool);
        dialog.Load(Settings());
        return dialog.DoModal();
    }
    // Down-casts to reach PageOfTab from the dialog that a configuration script receives.
    static CConfiguracion& Config(ui::Dialog& d) { return static_cast<CConfiguracion&>(d); }

    apptest::TempFolder home;
    ui::HeadlessBackend backend;
    // Declared after backend, so it is destroyed first and the backend is no longer installed when
    // it goes.
    ui::ScopedBackend installed{backend};

private:
    std::string m_oldHome;
};

TEST_F(ConfigurationDialog, AFreshHomeAndAceptar) {
    // No corvane.ini, no account files, no language modules, no invoice tool.
    std::vector<std::string> tabs, languages, languagesExt;
    std::string selected, selectedExt;
    // Each value starts at the opposite of what is expected, so a script that never runs fails.
    bool askChecked = false, plainChecked = true, qualifiedChecked = true, notice = false;
    // Script for the configuration dialog: inspect the pages, then click Aceptar.
    backend.On(ids::IDD_CONFIGURATION)
        .Do([&](ui::Dialog& d) {
            tabs = Items(d, ids::IDC_CONFIGURATION_TABS);
            EXPECT_EQ(d.Selection(ids::IDC_CONFIGURATION_TABS), 0);
            for (int tab = 0; tab < 5; ++tab)
                EXPECT_EQ(Config(d).PageOfTab(tab)->IsShown(), tab == 0) << tab;
            ui::Dialog& pdf = *Config(d).PageOfTab(2);
            askChecked = pdf.IsChecked(ids::IDC_PDF_ASK);
            plainChecked = pdf.IsChecked(ids::IDC_PDF_PLAIN);
            qualifiedChecked = pdf.IsChecked(ids::IDC_PDF_QUALIFIED);
            // An rfind at position 0 is a prefix test.
            notice = pdf.Text(ids::IDC_PDF_NOTICE).rfind("AVISO SOBRE LA FIRMA", 0) == 0;
            ui::Dialog& language = *Config(d).PageOfTab(3);
            languages = Items(language, ids::IDC_LANGUAGE);
            languagesExt = Items(language, ids::IDC_LANGUAGE_EXT);
            selected = SelectedText(language, ids::IDC_LANGUAGE);
            selectedExt = SelectedText(language, ids::IDC_LANGUAGE_EXT);
            ui::Dialog& mailPage = *Config(d).PageOfTab(0);
            // The document page derives its invoice form with flag 0, so the reply field is
            // hidden; authentication is off, so the user field is disabled.
            EXPECT_FALSE(mailPage.IsControlVisible(ids::IDC_MAIL_REPLY));
            EXPECT_FALSE(mailPage.IsEnabled(ids::IDC_USER));
        })
        .Click(ids::IDOK);
    ASSERT_EQ(Run(false), ui::kIdOk);

    // Without the invoice tool there are four tabs, showing the built-in texts of kTabs.
    EXPECT_EQ(tabs,
              (std::vector<std::string>{"Correo electrónico", "Proxy", "Firma PDF", "Idioma"}));
    EXPECT_TRUE(askChecked);
    EXPECT_FALSE(plainChecked);
    EXPECT_FALSE(qualifiedChecked);
    EXPECT_TRUE(notice);
    EXPECT_EQ(languages, std::vector<std::string>{"Castellano(es)"});
    EXPECT_EQ(languagesExt, std::vector<std::string>{"Castellano(es)"});
    EXPECT_EQ(selected, "Castellano(es)");
    EXPECT_EQ(selectedExt, "Castellano(es)");

    // The defaults are written back: action 2, es for both languages, and the system proxy on.
    EXPECT_EQ(Ini("ACCION", "FIRMAPDF"), "2");
    EXPECT_EQ(Ini("ALIAS", "LANGUAGE"), "es");
    EXPECT_EQ(Ini("ALIASEXT", "LANGUAGE"), "es");
    EXPECT_EQ(Ini("WINDOWS", "PROXY"), "1");
    // Every page wrote its file, the invoice account without its tab too.
    EXPECT_EQ(ReadFile(home / "jre/email.cfg").size(), 251u);
    EXPECT_EQ(ReadFile(home / "jre/emailft.cfg").size(), 308u);
    // The invoice record written is the empty one it read, since its page changed nothing.
    EXPECT_EQ(mail::ReadInvoiceMailRecordFile(home / "jre/emailft.cfg"), mail::InvoiceMailRecord());
    EXPECT_EQ(ReadFile(home / "jre/proxy.cfg").size(), 201u);
}

TEST_F(ConfigurationDialog, LanguagesFromTheModulesOfTheLanguageFolder) {
    // Two modules share en with different names, so both are listed.
    Module("Corvane_en.lang", "string 316 \"en\"\nstring 317 \"English\"\n");
    Module("Corvane_en2.lang", "string 316 \"en\"\nstring 317 \"Inglés\"\n");
    Module("Corvane_fr.lang", "string 316 \"fr\"\nstring 317 \"Français\"\n");
    Module("Corvane_xx.lang", "string 316 \"xx\"\n");                     // no name
    Module("Corvane_bad.lang", "string 316 \"bad\"\nstring 317 \"Bad\n"); // does not parse
    // Neither another prefix nor a folder named like a module is listed; the expected list holds
    // only es, en and fr.
    Module("Other_de.lang", "string 316 \"de\"\nstring 317 \"Deutsch\"\n");
    std::filesystem::create_directories(LanguageFolder() + "Corvane_dir.lang");
    WriteFile(Settings(), "[LANGUAGE]\nALIAS=en\nALIASEXT=de\n");

    std::vector<std::string> languages;
    std::string selected, selectedExt;
    // Selecting tab 3 raises the selection change, so ShowTab swaps the pages.
    backend.On(ids::IDD_CONFIGURATION)
        .Select(ids::IDC_CONFIGURATION_TABS, 3)
        .Do([&](ui::Dialog& d) {
            ui::Dialog& language = *Config(d).PageOfTab(3);
            EXPECT_TRUE(language.IsShown());
            EXPECT_FALSE(Config(d).PageOfTab(0)->IsShown());
            languages = Items(language, ids::IDC_LANGUAGE);
            EXPECT_EQ(Items(language, ids::IDC_LANGUAGE_EXT), languages);
            // Several "en": the last in list order; no "de": the first entry.
            selected = SelectedText(language, ids::IDC_LANGUAGE);
            selectedExt = SelectedText(language, ids::IDC_LANGUAGE_EXT);
        })
        .Click(ids::IDOK);
    ASSERT_EQ(Run(false), ui::kIdOk);
    // The list is sorted by text and includes Castellano(es), though no module provides it.
    EXPECT_EQ(languages, (std::vector<std::string>{"Castellano(es)", "English(en)", "Français(fr)",
                                                   "Inglés(en)"}));
    EXPECT_EQ(selected, "Inglés(en)");
    EXPECT_EQ(selectedExt, "Castellano(es)");
    // Save writes the selected aliases, so the missing de comes back as es.
    EXPECT_EQ(Ini("ALIAS", "LANGUAGE"), "en");
    EXPECT_EQ(Ini("ALIASEXT", "LANGUAGE"), "es");
}

TEST_F(ConfigurationDialog, TheInvoiceTabWithTheInvoiceTool) {
    // Fields in declaration order: flag 1, server, name, address, reply address, empty user and
    // password, no authentication.
    mail::InvoiceMailRecord invoice{1, "smtp.f.es", "Ana", "ana@f.es", "resp@f.es", "", "", false};
    ASSERT_TRUE(mail::WriteInvoiceMailRecordFile(home / "jre/emailft.cfg", invoice).ok());
    std::vector<std::string> tabs;
    backend.On(ids::IDD_CONFIGURATION)
        .Select(ids::IDC_CONFIGURATION_TABS, 4)
        .Do([&](ui::Dialog& d) {
            tabs = Items(d, ids::IDC_CONFIGURATION_TABS);
            ui::Dialog& page = *Config(d).PageOfTab(4);
            EXPECT_TRUE(page.IsShown());
            // Flag 1 from the file shows the reply field, holding the stored address.
            EXPECT_TRUE(page.IsControlVisible(ids::IDC_MAIL_REPLY));
            EXPECT_EQ(page.Text(ids::IDC_MAIL_REPLY), "resp@f.es");
            page.UserEdit(ids::IDC_MAIL_REPLY, "facturas@f.es");
        })
        .Click(ids::IDOK);
    ASSERT_EQ(Run(true), ui::kIdOk);
    // With the invoice tool there are five tabs, with the invoice text last.
    ASSERT_EQ(tabs.size(), 5u);
    EXPECT_EQ(tabs[4], "Factura Telemática");
    // Only the edited reply address differs from what was stored.
    invoice.replyAddress = "facturas@f.es";
    EXPECT_EQ(mail::ReadInvoiceMailRecordFile(home / "jre/emailft.cfg"), invoice);
}

TEST_F(ConfigurationDialog, CancelarWritesNothing) {
    // ACCION=1 is the qualified action, which the page must check.
    WriteFile(Settings(), "[FIRMAPDF]\nACCION=1\n");
    backend.On(ids::IDD_CONFIGURATION)
        .Do([](ui::Dialog& d) {
            ui::Dialog& pdf = *Config(d).PageOfTab(2);
            EXPECT_TRUE(pdf.IsChecked(ids::IDC_PDF_QUALIFIED));
            EXPECT_FALSE(pdf.IsChecked(ids::IDC_PDF_ASK));
            // An edit that Cancelar must discard.
            Config(d).PageOfTab(0)->UserEdit(ids::IDC_MAIL_SERVER, "smtp.nuevo.es");
        })
        .Click(ids::IDCANCEL);
    ASSERT_EQ(Run(false), ui::kIdCancel);
    // The settings file is unchanged byte for byte, and no record file is created.
    EXPECT_EQ(ReadFile(Settings()), "[FIRMAPDF]\nACCION=1\n");
    for (const char* file : {"jre/email.cfg", "jre/emailft.cfg", "jre/proxy.cfg"})
        EXPECT_FALSE(std::filesystem::exists(home / file)) << file;
}

TEST_F(ConfigurationDialog, TheProxyPage) {
    // A stored login, with WINDOWS=0 choosing the manual proxy.
    const ProxyRecord stored{"proxy.lan", "3128", "ana", "secreto", true};
    ASSERT_TRUE(WriteProxyRecordFile(home / "jre/proxy.cfg", stored).ok());
    WriteFile(Settings(), "[PROXY]\nWINDOWS=0\n");
    backend.On(ids::IDD_CONFIGURATION)
        .Select(ids::IDC_CONFIGURATION_TABS, 1)
        .Do([](ui::Dialog& d) {
            ui::Dialog& proxy = *Config(d).PageOfTab(1);
            EXPECT_FALSE(proxy.IsChecked(ids::IDC_PROXY_SYSTEM));
            EXPECT_TRUE(proxy.IsEnabled(ids::IDC_PROXY_HOST));
            EXPECT_TRUE(proxy.IsEnabled(ids::IDC_PASSWORD));
            EXPECT_EQ(proxy.Text(ids::IDC_PASSWORD), "secreto");
            // Unchecking the login disables user and password; their texts stay.
            proxy.UserClick(ids::IDC_PROXY_AUTHENTICATE);
            EXPECT_FALSE(proxy.IsEnabled(ids::IDC_USER));
            EXPECT_FALSE(proxy.IsEnabled(ids::IDC_PASSWORD));
            EXPECT_EQ(proxy.Text(ids::IDC_USER), "ana");
            // The system's settings disable every manual field, texts kept.
            proxy.UserClick(ids::IDC_PROXY_SYSTEM);
            for (int id : {ids::IDC_PROXY_HOST, ids::IDC_PROXY_PORT, ids::IDC_PROXY_AUTHENTICATE})
                EXPECT_FALSE(proxy.IsEnabled(id)) << id;
            EXPECT_EQ(proxy.Text(ids::IDC_PROXY_HOST), "proxy.lan");
            proxy.UserClick(ids::IDC_PROXY_SYSTEM);
            EXPECT_TRUE(proxy.IsEnabled(ids::IDC_PROXY_HOST));
            EXPECT_FALSE(proxy.IsEnabled(ids::IDC_USER)); // 1138 still unchecked
            // This third click leaves the system proxy checked, which Save writes as WINDOWS=1.
            proxy.UserClick(ids::IDC_PROXY_SYSTEM);
        })
        .Click(ids::IDOK);
    ASSERT_EQ(Run(false), ui::kIdOk);
    // Disabled fields are still saved: only requiresLogin changes, and the texts stay as stored.
    ProxyRecord expected = stored;
    expected.requiresLogin = false;
    EXPECT_EQ(ReadProxyRecordFile(home / "jre/proxy.cfg"), expected);
    EXPECT_EQ(Ini("WINDOWS", "PROXY"), "1");
}

} // namespace
