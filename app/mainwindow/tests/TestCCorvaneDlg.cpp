// The main window, headless, against the real engine: file dispatch, the
// tools menu, the invoice answer, the configuration's aftermath, the busy
// guard, the about box and the exit work.
#include "app/mainwindow/CCorvaneDlg.h"

#include "app/language/CorvaneIds.h"
#include "app/mainwindow/FileKind.h"
#include "app/mainwindow/ProgramVersion.h"
#include "app/mainwindow/tests/MainWindowTestSupport.h"
#include "app/program/CorvaneWiring.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/IniFile.h"
#include "app/settings/UpdateCheckSettings.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/SignedData.h"
#include "bridge/tests/TestPki.h"
#include "platform/Text.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using namespace apptest;

namespace {

// Made once per test process, on the first call: it opens the engine session, makes and installs
// the test PKI in the shared test home, then creates the services that every test shares. The
// EXPECTs inside run on that first call only, so a failure there is reported against whichever
// test ran first.
CorvaneServices& Services() {
    static CorvaneServices services = [] {
        EXPECT_NE(bridge::test::OpenTestSession(), nullptr);
        EXPECT_TRUE(bridge::test::TestPki::Ensure());
        EXPECT_TRUE(bridge::test::TestPki::Install(bridge::test::TestHome()));
        return CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
    }();
    return services;
}

// Each test gets a headless backend installed for its lifetime, a fresh Recorded and the paths of
// the shared test home.
class MainWindow : public ::testing::Test {
protected:
    // Services() comes first so the engine and the test home exist before the paths are derived.
    // Because every test shares the home, the settings file, the tools folder, the documents and
    // jre/bin are removed, so no tools, flags or logs from an earlier test carry over. docs is
    // made again because the documents and the program log go there. Backend complaints become
    // test failures.
    void SetUp() override {
        Services();
        home = bridge::test::TestHome();
        paths = ApplicationPaths::ForHome(home);
        fs::remove(paths.settingsFile);
        fs::remove_all(paths.toolsFolder);
        fs::remove_all(home + "/docs");
        fs::remove_all(home + "/jre/bin");
        fs::create_directories(home + "/docs");
        log = home + "/docs/programs.log";
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }

    // RecordingWorkflows captures recorded by reference, so the window writes into this fixture's
    // record and sees it when it is reset between cases.
    std::unique_ptr<CCorvaneDlg> Open() {
        auto window =
            std::make_unique<CCorvaneDlg>(Services(), RecordingWorkflows(recorded), paths);
        EXPECT_TRUE(window->CreateModeless().ok());
        window->ShowWindow(true);
        return window;
    }

    std::string Document(const std::string& name, const std::string& content = "texto\n") {
        const std::string path = home + "/docs/" + name;
        WriteText(path, content);
        return path;
    }

    // An ASSERT in a void helper only returns from the helper, and the test goes on after a failed
    // write. PutValue takes the value first, then the key and the section.
    void Setting(const std::string& section, const std::string& key, const std::string& value) {
        IniFile ini;
        ini.SetFile(paths.settingsFile);
        ASSERT_TRUE(ini.PutValue(value, key, section));
    }

    // A tool section and its program (when given an answer or "present").
    void Tool(const std::string& key, const std::string& path, bool present,
              const std::string& extra = {}) {
        // ReadTools reads only the keys of [TOOLS], so the value "1" is never read. extra is one
        // "key=value" pair, split at its first "=".
        Setting("TOOLS", key, "1");
        Setting(key, "name", "Herramienta " + key);
        Setting(key, "path", path);
        if (!extra.empty()) {
            const size_t eq = extra.find('=');
            Setting(key, extra.substr(0, eq), extra.substr(eq + 1));
        }
        // The program gets no answer: it only logs its file name and arguments.
        if (present)
            WriteLoggingProgram(paths.toolsFolder + path, log);
    }

    // backend is declared before installed, so it outlives the ScopedBackend that installs it;
    // members are destroyed in reverse order.
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
    Recorded recorded;
    std::string home;
    ApplicationPaths paths;
    std::string log;
};

} // namespace

// Each case scripts the action dialog's clicks, runs DispatchFile and checks which seam was called
// and with what. Extensions are compared in lower case, so "contrato.SLC" still gets the action
// dialog, while ".p7m" and ".PDF" go straight to the wizard as documents.
TEST_F(MainWindow, DispatchByExtensionAndChoice) {
    enum class Expect { Document, SignedFile, Detached, Verify, Nothing, CannotSign };
    struct Case {
        const char* name;
        std::vector<int> actions; // clicks in the action dialog; empty: none shown
        std::optional<std::string> original;
        Expect expect;
    };
    const std::string original = Document("original.txt");
    const Case cases[] = {
        {"notas.p7m", {}, {}, Expect::Document},
        {"informe.html", {}, {}, Expect::Document}, // not signed: a plain document
        {"factura.PDF", {}, {}, Expect::Document},
        {"contrato.SLC", {ids::IDCANCEL}, {}, Expect::Nothing},
        {"contrato.slc", {ids::IDC_ACTION_ADD_SIGNATURE, ids::IDOK}, {}, Expect::SignedFile},
        {"contrato.slc", {ids::IDOK}, {}, Expect::Verify},
        {"firma.p7s", {ids::IDC_ACTION_ADD_SIGNATURE, ids::IDOK}, original, Expect::Detached},
        {"firma.p7s", {ids::IDOK}, original, Expect::Verify},
        {"firma.p7s", {ids::IDOK}, std::nullopt, Expect::Nothing}, // no original chosen
    };
    auto window = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the switch below sees only this dispatch's calls.
        recorded = {};
        const std::string path = Document(c.name);
        // The script is set up before DispatchFile, and the dialogs it opens then use it up.
        if (!c.actions.empty()) {
            auto& visit = backend.On(ids::IDD_ACTIONS);
            // The original-document dialog follows the choice for a signature file.
            if (FileKindOf(c.name) == FileKind::DetachedSignature && c.actions.back() == ids::IDOK)
                visit.ChooseFile(c.original);
            for (int id : c.actions)
                visit.Click(id);
        }
        // None of these dispatches may show a message box, so the count before and after is
        // compared.
        const size_t messages = backend.Messages().size();
        window->DispatchFile(path);
        // Every scripted visit was used, so the action dialog did appear whenever clicks were
        // given.
        EXPECT_TRUE(backend.ScriptLeft().empty());
        EXPECT_EQ(backend.Messages().size(), messages);
        switch (c.expect) {
        case Expect::Document:
            ASSERT_EQ(recorded.signing.size(), 1u);
            EXPECT_EQ(recorded.signing[0].document, path);
            EXPECT_FALSE(recorded.signing[0].invoiceMode);
            break;
        case Expect::SignedFile:
            ASSERT_EQ(recorded.signing.size(), 1u);
            EXPECT_EQ(recorded.signing[0].signedFile, path);
            EXPECT_TRUE(recorded.signing[0].document.empty());
            break;
        case Expect::Detached:
            ASSERT_EQ(recorded.signing.size(), 1u);
            EXPECT_EQ(recorded.signing[0].detachedSignature, path);
            EXPECT_EQ(recorded.signing[0].original, original);
            break;
        case Expect::Verify:
            ASSERT_EQ(recorded.verification.size(), 1u);
            EXPECT_EQ(recorded.verification[0].signedFile, path);
            // A detached signature is verified against the chosen original; a signed file gets an
            // empty original.
            EXPECT_EQ(recorded.verification[0].original, c.original.value_or(""));
            EXPECT_TRUE(recorded.signing.empty());
            break;
        case Expect::Nothing:
        case Expect::CannotSign:
            EXPECT_TRUE(recorded.signing.empty());
            EXPECT_TRUE(recorded.verification.empty());
            break;
        }
    }
    // The original-document dialog's words.
    ASSERT_FALSE(backend.FileRequests().empty());
    // The last request comes from the final .p7s case.
    EXPECT_EQ(backend.FileRequests().back().title,
              "Seleccione el documento original asociado a la firma");
    EXPECT_EQ(backend.FileRequests().back().filter, "Todos los archivos (*.*)|*.*||");
    window->Destroy();
}

// A missing file and a folder are each refused with one message, and the wizard is never reached.
TEST_F(MainWindow, AFileThatCannotBeReadIsNotSigned) {
    auto window = Open();
    window->DispatchFile(home + "/docs/no-existe.txt");
    window->DispatchFile(home + "/docs"); // a folder
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[0].request.text, "Este documento no se puede firmar.");
    EXPECT_TRUE(recorded.signing.empty());
    window->Destroy();
}

// The drop is scripted before the window exists and arrives when pending messages are processed;
// of the two paths, only the first is signed.
TEST_F(MainWindow, OnlyTheFirstOfSeveralDroppedFiles) {
    const std::string first = Document("uno.txt");
    const std::string second = Document("dos.txt");
    backend.On(ids::IDD_CORVANE_DIALOG).DropFiles({first, second});
    auto window = Open();
    ui::ProcessPendingMessages();
    ASSERT_EQ(recorded.signing.size(), 1u);
    EXPECT_EQ(recorded.signing[0].document, first);
    window->Destroy();
}

// Dos has no program, so it is left out but keeps command 2, and the items are commands 1 and 3.
// Uno's text comes from string 100 of uno/language/uno_es.lang; Tres has no module and shows its
// name. The button stays visible because [TOOLS] lists keys.
TEST_F(MainWindow, ToolsMenuHoldsThePresentToolsByPosition) {
    Tool("Uno", "uno/uno", true);
    Tool("Dos", "dos/dos", false);
    Tool("Tres", "tres", true);
    WriteText(paths.toolsFolder + "uno/language/uno_es.lang", "string 100 \"Servicio uno\"\n");
    auto window = Open();
    const auto& items = window->ToolsMenu().Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].command, 1);
    EXPECT_EQ(items[0].text, "Servicio uno"); // from the tool's own module
    EXPECT_EQ(items[1].command, 3);
    EXPECT_EQ(items[1].text, "Herramienta Tres");
    EXPECT_TRUE(window->IsControlVisible(ids::IDC_TOOLS));

    // The menu under "Servicios" runs the chosen tool, not waited for.
    backend.SetNextMenuCommand(3);
    // Command 3 runs Tres, which is not waited for, so the log is polled; the logging program
    // writes its file name and its arguments.
    window->UserClick(ids::IDC_TOOLS);
    EXPECT_EQ(WaitForLines(log, 1), std::vector<std::string>{"tres /lng=es"});
    window->Destroy();
}

// With no [TOOLS] keys, the Servicios button is hidden and the menu stays empty.
TEST_F(MainWindow, NoToolsHidesServicios) {
    auto window = Open();
    EXPECT_FALSE(window->IsControlVisible(ids::IDC_TOOLS));
    EXPECT_TRUE(window->ToolsMenu().Empty());
    window->Destroy();
}

// A TELEINVOICE tool with waitresponse "1" is waited for, gets /reopen when asked, and its answer
// opens the wizard in invoice mode. In the answer, field 4 "2" makes the invoice not
// interpretable, "none" leaves no extra attachment, "Timestamp+Service" has its "+" decoded to a
// blank, and "0000000" gives seven switches off that still count as given.
TEST_F(MainWindow, TheInvoiceToolsAnswerSignsTheInvoice) {
    const std::string invoice = Document("factura17.pdf", "%PDF-1.4\n");
    Setting("TOOLS", "Factura", "1");
    Setting("Factura", "path", "teleinvoice/teleinvoice");
    Setting("Factura", "keyAcction", "TELEINVOICE");
    Setting("Factura", "waitresponse", "1");
    WriteLoggingProgram(paths.toolsFolder + "teleinvoice/teleinvoice", log,
                        invoice + " 17 cliente@example.com 2 none Timestamp+Service 0000000");
    auto window = Open();
    EXPECT_TRUE(window->InvoiceToolPresent());
    EXPECT_EQ(window->InvoiceToolCommand(), 1);

    window->RunTool(1, true);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"teleinvoice /lng=es /reopen"});
    ASSERT_EQ(recorded.signing.size(), 1u);
    const SigningRequest& request = recorded.signing[0];
    EXPECT_EQ(request.document, invoice);
    EXPECT_TRUE(request.invoiceMode);
    EXPECT_EQ(request.invoiceNumber, "17");
    EXPECT_EQ(request.invoiceMailAddress, "cliente@example.com");
    EXPECT_FALSE(request.interpretable);
    EXPECT_EQ(request.extraAttachment, "");
    EXPECT_EQ(request.responderName, "Timestamp Service");
    EXPECT_TRUE(request.switchesGiven);
    for (bool on : request.switches)
        EXPECT_FALSE(on);
    EXPECT_TRUE(request.invoiceToolPresent);
    EXPECT_EQ(window->CurrentMode(), CCorvaneDlg::ModeSignature);

    // "<< Anterior" on the wizard's first page goes back to the tool.
    recorded.outcomes = {SigningOutcome::BackOnFirstPage};
    recorded.signing.clear();
    // This run has no /reopen. The wizard then answers BackOnFirstPage, so the window runs the
    // tool again with /reopen. That second wizard call finds no outcome queued and gets Finished,
    // which ends the loop: three log lines in all.
    window->RunTool(1, false);
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{"teleinvoice /lng=es /reopen", "teleinvoice /lng=es",
                                        "teleinvoice /lng=es /reopen"}));
    window->Destroy();
}

// Vigia's executeoninitcorvane flag starts it when the window is made, with no arguments, hence
// "vigia " with the trailing blank of the empty $*. Otra is never started. After the configuration
// dialog closes, Vigia is started a second time and the texts are set again in the built-in
// language.
TEST_F(MainWindow, ClosingTheConfigurationStartsTheInitToolsAgain) {
    Tool("Vigia", "vigia", true, "executeoninitcorvane=1");
    Tool("Otra", "otra", true);
    auto window = Open();
    EXPECT_EQ(WaitForLines(log, 1), std::vector<std::string>{"vigia "});
    window->UserClick(ids::IDC_CONFIGURATION);
    EXPECT_EQ(recorded.configurations, 1);
    EXPECT_EQ(WaitForLines(log, 2), (std::vector<std::string>{"vigia ", "vigia "}));
    EXPECT_EQ(window->Text(ids::IDC_EXIT), "Salir"); // translated again
    window->Destroy();
}

// PollWebServers is guarded by a busy flag. While the window is still being made, the poll is
// refused and nothing is served. serveSigningRequest calls PollWebServers again from inside; that
// nested call is also refused, so one poll serves one request, the flag is clear afterwards, and
// the next poll serves the second request.
TEST_F(MainWindow, TheBusyFlagKeepsTheWebServersPollFromRunningTwice) {
    auto workflows = RecordingWorkflows(recorded);
    // self is filled in after construction, because the lambda is copied into the window before
    // the window exists.
    CCorvaneDlg* self = nullptr;
    int served = 0;
    workflows.serveSigningRequest = [&](ui::Dialog&, CorvaneServices&,
                                        const std::function<bool()>& running) {
        EXPECT_TRUE(running());
        ++served;
        self->PollWebServers(); // a request served opens dialogs that pump messages
    };
    CCorvaneDlg window(Services(), workflows, paths);
    self = &window;
    window.PollWebServers(); // still being made: busy
    ASSERT_TRUE(window.CreateModeless().ok());
    window.ShowWindow(true);
    // The click starts the signature server through the recording start, which must report it
    // running.
    window.UserClick(ids::IDC_WEB_SIGNATURE);
    ASSERT_TRUE(window.WebSignatureRunning());
    window.PollWebServers();
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(window.Busy());
    window.PollWebServers();
    EXPECT_EQ(served, 2);
    window.Destroy();
}

// The IDENTIFICACION key of [HABILITAR] makes the window start that server and check its box when
// it opens; the signature server is started by a click. Exit stops both and writes both flags back
// as "1", so both are on for the next window.
TEST_F(MainWindow, WebServerFlagsAreSavedAndRestored) {
    Setting("HABILITAR", "IDENTIFICACION", "1");
    {
        auto window = Open();
        EXPECT_TRUE(window->IsChecked(ids::IDC_WEB_IDENTIFICATION));
        EXPECT_TRUE(window->WebIdentificationRunning());
        EXPECT_FALSE(window->IsChecked(ids::IDC_WEB_SIGNATURE));
        window->UserClick(ids::IDC_WEB_SIGNATURE);
        EXPECT_TRUE(window->WebSignatureRunning());
        window->UserClick(ids::IDC_EXIT);
        EXPECT_FALSE(window->WebSignatureRunning());
        EXPECT_FALSE(window->WebIdentificationRunning());
        window->Destroy();
    }
    IniFile ini;
    ini.SetFile(paths.settingsFile);
    // GetValue takes the key first, then the section.
    EXPECT_EQ(ini.GetValue("FIRMA", "HABILITAR"), "1");
    EXPECT_EQ(ini.GetValue("IDENTIFICACION", "HABILITAR"), "1");
}

// Only the exit pass is the program's own, and destroying the window runs it. Both programs are
// started and forgotten and may log in either order, so the lines are waited for and sorted before
// they are compared.
TEST_F(MainWindow, ExitRunsTheUpdaterAndTheCertificateUtilityPerChain) {
    WriteLoggingProgram(home + "/jre/bin/sarnexSSL", log);
    WriteLoggingProgram(home + "/jre/bin/refresher", log);
    CorvaneWorkflows workflows = RecordingWorkflows(recorded);
    workflows.exitPass = ProgramWorkflows().exitPass;
    CCorvaneDlg window(Services(), workflows, paths);
    ASSERT_TRUE(window.CreateModeless().ok());
    window.ShowWindow(true);
    window.Destroy();
    // Ana is qualified (no /sd); Bea is not: /sd with the low 32 bits of
    // 0x200000005 in decimal. Neither carries the activation extension.
    auto lines = WaitForLines(log, 2);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"refresher ", "sarnexSSL /sd 5"}));
}

// The about box is scripted twice, once for the system command and once for the click on the
// header. The first visit records the version text, and both visits close with OK. The system
// menu's second item is command 16. The shown text must equal both the file version read from the
// running program and the build's CORVANE_FILE_VERSION.
TEST_F(MainWindow, TheAboutBoxShowsTheFileVersion) {
    std::string shown;
    backend.On(ids::IDD_ABOUTBOX)
        .Do([&](ui::Dialog& about) { shown = about.Text(ids::IDC_ABOUT_VERSION); })
        .Click(ids::IDOK);
    backend.On(ids::IDD_ABOUTBOX).Click(ids::IDOK);
    auto window = Open();
    ASSERT_EQ(window->SystemMenu().size(), 3u);
    EXPECT_EQ(window->SystemMenu()[1].command, 16);
    EXPECT_EQ(window->SystemMenu()[1].text, "&Acerca de Corvane...");
    window->UserSystemCommand(16);
    window->UserClick(ids::IDC_HEADER);
    EXPECT_TRUE(backend.ScriptLeft().empty());
    EXPECT_EQ(shown, ProgramFileVersion());
    EXPECT_EQ(shown, CORVANE_FILE_VERSION);
    window->Destroy();
}

// With no language chosen, the window shows its built-in Spanish texts. The signature-mode radio
// is hidden yet checked, and the drop text is blue on white.
TEST_F(MainWindow, ShownInTheBuiltInLanguage) {
    auto window = Open();
    EXPECT_EQ(window->Text(ids::IDC_EXIT), "Salir");
    EXPECT_EQ(window->Text(ids::IDC_WEB_IDENTIFICATION), "Habilitar identificación web");
    EXPECT_EQ(window->Text(ids::IDC_DROP_TEXT),
              "Arrastre aquí los documentos que desee firmar o verificar");
    EXPECT_FALSE(window->IsControlVisible(ids::IDC_MODE_SIGNATURE));
    EXPECT_TRUE(window->IsChecked(ids::IDC_MODE_SIGNATURE));
    const ui::Control* drop = window->Find(ids::IDC_DROP_TEXT);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->textColor, (ui::Color{0, 0, 255}));
    EXPECT_EQ(drop->backgroundColor, (ui::Color{255, 255, 255}));
    window->Destroy();
}

// With no workflow wired, dispatching a file and clicking Certificados each show the not-available
// message once: two boxes with the same text.
TEST_F(MainWindow, TheSeamsSayPlainlyThatTheWorkflowIsNotAvailable) {
    CCorvaneDlg window(Services(), NotAvailableWorkflows(), paths);
    ASSERT_TRUE(window.CreateModeless().ok());
    window.ShowWindow(true);
    window.DispatchFile(Document("carta.txt"));
    window.UserClick(ids::IDC_CERTIFICATES);
    ASSERT_EQ(backend.Messages().size(), 2u);
    for (const auto& message : backend.Messages())
        EXPECT_EQ(message.request.text,
                  "Esta función todavía no está disponible en esta versión de Corvane.");
    window.Destroy();
}

// The program's wiring: "Certificados" opens the store's list in its
// viewing mode, loaded when the window was made.
TEST_F(MainWindow, TheCertificatesButtonOpensTheStoresList) {
    // Only the two list seams come from the program's wiring; the rest stay recorded.
    CorvaneWorkflows workflows = RecordingWorkflows(recorded);
    const CorvaneWorkflows program = ProgramWorkflows();
    workflows.showCertificateList = program.showCertificateList;
    workflows.reloadCertificateList = program.reloadCertificateList;
    CCorvaneDlg window(Services(), workflows, paths);
    ASSERT_TRUE(window.CreateModeless().ok());
    window.ShowWindow(true);
    std::vector<std::string> items;
    // In viewing mode the selection dialog names its action button "Ver detalles"; the items are
    // read before Close is clicked.
    backend.On(ids::IDD_CERTIFICATE_SELECTION)
        .Do([&](ui::Dialog& list) {
            for (int i = 0; i < list.ItemCount(ids::IDC_CERT_LIST); ++i)
                items.push_back(list.ItemText(ids::IDC_CERT_LIST, i));
            EXPECT_EQ(list.Text(ids::IDC_CERT_ACTION), "Ver detalles");
        })
        .Click(ids::IDC_CLOSE);
    window.UserClick(ids::IDC_CERTIFICATES);
    // The test store's two chains: Ana is qualified, Bea is not.
    ASSERT_EQ(items.size(), 2u);
    // 13 is the length of " (exportable)", so this checks how the second item ends.
    EXPECT_EQ(items[1].substr(items[1].size() - 13), " (exportable)");
    EXPECT_TRUE(backend.Messages().empty());
    window.Destroy();
}

// An HTML file the engine reads as signed data is an interpretable signed
// document: it is offered the two actions and signed again as such.
TEST_F(MainWindow, AnInterpretableSignedDocumentIsOfferedBothActions) {
    // Builds signed data over a text file, signs it with the second private-key chain of the test
    // store, exports it as HTML and dispatches that file; each engine call returns 0 on success.
    // Although the name makes it HTML, the engine reads this file as signed data, so the action
    // dialog appears and add-signature sends it to the wizard as an interpretable signed file.
    auto* service = Services().signatureService();
    ASSERT_NE(service, nullptr);
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    const std::string content = Document("contenido.txt", "Contrato interpretable\n");
    ASSERT_EQ(service->initSignedData(platform::Utf8ToUtf16(content), bridge::Into(data)), 0);
    bridge::OwnedList chains;
    ASSERT_EQ(Services().storeService()->getPrivateKeyCertificateChains(chains.out()), 0);
    auto* bea = chains.at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(1);
    ASSERT_NE(bea, nullptr);
    bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
    ASSERT_EQ(data->addSignature(bea, "bea-secret", bridge::Into(signature)), 0);
    const std::string html = home + "/docs/contrato.html";
    ASSERT_EQ(service->exportToHTMLDoc(data.get(), platform::Utf8ToUtf16(html)), 0);

    backend.On(ids::IDD_ACTIONS).Click(ids::IDC_ACTION_ADD_SIGNATURE).Click(ids::IDOK);
    auto window = Open();
    window->DispatchFile(html);
    ASSERT_EQ(recorded.signing.size(), 1u);
    EXPECT_EQ(recorded.signing[0].signedFile, html);
    EXPECT_TRUE(recorded.signing[0].interpretable);
    window->Destroy();
}

// jre/bincv/data/logo.bmp replaces the logo when it can be loaded.
TEST_F(MainWindow, TheLogoFileReplacesTheBuiltInLogo) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nothing: no file
        bool replaced;
    };
    // Each case writes or removes data/logo.bmp under the tools folder and opens a fresh window,
    // which reads the logo when it is made; only bytes that load as a picture replace the built-in
    // logo.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"not a picture", std::string("nada"), false},
        {"a bitmap", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14), true},
    };
    const std::string logo = paths.toolsFolder + "data/logo.bmp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(logo);
        if (c.bytes)
            WriteText(logo, *c.bytes);
        auto window = Open();
        const ui::Control* shown = window->Find(ids::IDC_LOGO);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->image.path == logo, c.replaced);
        window->Destroy();
    }
}

namespace {

// Points the engine's update server at an address where nothing answers and removes the check
// file, so the check is due. Constructing and destroying the window is enough for the start-up
// check to run. No message is shown, the properties file is restored, and the check file then
// holds today's day text, so the check is no longer due.
TEST_F(MainWindow, TheDailyUpdateCheckRecordsItsDayWhateverItFinds) {
    // The program's own update check against a server that is not there:
    // nothing is offered, and the day is recorded all the same.
    const std::string properties = home + "/jre/engine.properties";
    const std::string before = ReadText(properties);
    WriteText(properties, before + "\nupdate.server = https://127.0.0.1:1\n");
    fs::create_directories(paths.toolsFolder); // ConfigTest.ini lies there
    fs::remove(paths.updateCheckFile);
    {
        CCorvaneDlg window(Services(), ProgramWorkflows(), paths);
        EXPECT_TRUE(backend.Messages().empty());
    }
    WriteText(properties, before);
    IniFile check;
    check.SetFile(paths.updateCheckFile);
    EXPECT_EQ(check.GetValue("LastUpdate", "Inicio"), UpdateCheckDayText(std::time(nullptr)));
    EXPECT_FALSE(UpdateCheckDue(paths.updateCheckFile, UpdateCheckDayText(std::time(nullptr))));
}

} // namespace
