// The main window's life and controls. File dispatch and the invoice answer
// are in CCorvaneDlgDispatch.cpp, the tools menu in CCorvaneDlgTools.cpp.
#include "app/mainwindow/CCorvaneDlg.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/ProgramResources.h"
#include "app/mainwindow/CAboutDlg.h"
#include "app/mainwindow/ProxySettings.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"
#include "app/settings/UpdateCheckSettings.h"
#include "platform/ProcessShell.h"
#include "ui/FileDialog.h"

#include <ctime>
#include <filesystem>

namespace {

// OnSysCommand opens the about box for any command from 16 to 31, although only 16 is appended to
// the system menu.
constexpr int kFirstAboutCommand = 16;
constexpr int kLastAboutCommand = 31;
// The two drop controls use distinct timer ids, so OnTimer routes each event to exactly one of
// them.
constexpr int kDropTextTimer = 1;
constexpr int kDropFrameTimer = 2;
constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kWhite{255, 255, 255};

// The error_code overload means a missing or unreachable path yields false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

CCorvaneDlg::CCorvaneDlg(CorvaneServices& services, CorvaneWorkflows workflows,
                         ApplicationPaths paths, std::function<void()> startHeartbeat)
    : CDialogLanguage(ids::IDD_CORVANE_DIALOG), m_services(services),
      m_workflows(std::move(workflows)), m_paths(std::move(paths)),
      m_startHeartbeat(std::move(startHeartbeat)), m_dropText(ids::IDC_DROP_TEXT, kDropTextTimer),
      m_dropFrame(ids::IDC_DROP_FRAME, kDropFrameTimer) {
    // The busy flag stays set through construction and OnInitDialog, so PollWebServers returns at
    // once until the window is ready.
    m_busy = true;
    m_mode = ModeSignature;
    m_webPorts = WebPortSettings();
    WireControls();
    ApplyProxySettings();
    m_languages = LoadLanguageModules(m_paths.settingsFile, m_paths.languageFolder);
    m_workflows.certificateActivationPass(m_services);
    m_workflows.pendingRequestPass(m_services);
    m_workflows.renewalContractPass(m_services);
    // Whether the invoice tool is present is checked once here. Configuration and every signing
    // request reuse this answer.
    m_invoiceToolPath = m_paths.toolsFolder + "teleinvoice/teleinvoice";
    m_invoiceToolPresent = IsFile(m_invoiceToolPath);
    m_workflows.reloadCertificateList(m_services);
    // The check is recorded only when it is due and the workflow reports success. A failing check
    // therefore writes no record for today.
    const std::string today = UpdateCheckDayText(std::time(nullptr));
    if (UpdateCheckDue(m_paths.updateCheckFile, today) && m_workflows.updateCheck(m_services))
        RecordUpdateCheck(m_paths.updateCheckFile, today);
    m_workflows.deviceWatcher(m_paths);
}

CCorvaneDlg::~CCorvaneDlg() = default;

void CCorvaneDlg::WireControls() {
    On(ids::IDC_EXIT, ui::Notify::Click, [this] { OnExit(); });
    On(ids::IDC_CERTIFICATES, ui::Notify::Click,
       [this] { m_workflows.showCertificateList(*this, m_services); });
    On(ids::IDC_SELECT_DOCUMENT, ui::Notify::Click, [this] { OnSelectDocument(); });
    On(ids::IDC_WEB_SIGNATURE, ui::Notify::Click, [this] { OnWebSignature(); });
    On(ids::IDC_WEB_IDENTIFICATION, ui::Notify::Click, [this] { OnWebIdentification(); });
    On(ids::IDC_CONFIGURATION, ui::Notify::Click, [this] { OnConfiguration(); });
    On(ids::IDC_TOOLS, ui::Notify::Click, [this] { OnTools(); });
    On(ids::IDC_MODE_SIGNATURE, ui::Notify::Click, [this] { SetMode(ModeSignature); });
    On(ids::IDC_MODE_INVOICE, ui::Notify::Click, [this] { SetMode(ModeInvoice); });
    // The header and its rule both open the about box, on a single click or a double-click.
    for (int header : {ids::IDC_HEADER, ids::IDC_HEADER_RULE}) {
        On(header, ui::Notify::Click, [this] { ShowAbout(); });
        On(header, ui::Notify::DoubleClick, [this] { ShowAbout(); });
    }
}

void CCorvaneDlg::OnInitDialog() {
    m_busy = true;
    BuildToolsMenu(true);
    const std::string about = LangString(ids::IDS_ABOUTBOX);
    // The system-menu entry, with a separator before and after it, is added only when the language
    // has a text for it.
    if (!about.empty()) {
        AppendSystemMenu(0, {});
        AppendSystemMenu(kFirstAboutCommand, about);
        AppendSystemMenu(0, {});
    }
    if (const ui::Image* icon = ProgramResources().Icon(ids::IDI_CORVANE))
        SetIcon(*icon);
    // The heartbeat starts while busy is still set, before polling is allowed.
    if (m_startHeartbeat)
        m_startHeartbeat();
    m_busy = false;
    // The mode radios stay hidden. The mode changes through SetMode, or ApplyInvoiceAnswer for one
    // dispatch.
    ShowControl(ids::IDC_MODE_SIGNATURE, false);
    ShowControl(ids::IDC_MODE_INVOICE, false);
    ApplyProxySettings();
}

void CCorvaneDlg::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (!shown)
        return;
    // The colours are set before Attach, so Attach paints blue on white at once.
    m_dropText.SetTextColour(kBlue);
    m_dropText.SetBackgroundColour(kWhite);
    m_dropText.Attach(*this);
    m_dropFrame.Attach(*this);
    ShowLogo();
    // Each showing returns the window to signature mode and re-enables the invoice tool's menu
    // entry, if the menu has one.
    CheckRadio(ids::IDC_MODE_SIGNATURE);
    if (m_invoiceToolCommand > 0)
        m_toolsMenu.Enable(m_invoiceToolCommand, true);
    m_mode = ModeSignature;
    IniFile ini;
    ini.SetFile(m_paths.settingsFile);
    // Only the stored value "1" restores a server. The box is checked first, then the handler
    // starts the server, and that handler unchecks the box if the start fails.
    if (ini.GetValue(kKeyWebSignature, kSectionEnable) == "1") {
        SetCheck(ids::IDC_WEB_SIGNATURE, true);
        OnWebSignature();
    }
    if (ini.GetValue(kKeyWebIdentification, kSectionEnable) == "1") {
        SetCheck(ids::IDC_WEB_IDENTIFICATION, true);
        OnWebIdentification();
    }
}

void CCorvaneDlg::OnDestroy() {
    m_dropText.Detach();
    m_dropFrame.Detach();
    IniFile ini;
    ini.SetFile(m_paths.settingsFile);
    // The check boxes' states are saved, not whether the servers actually ran. A box left checked
    // after a failed stop is saved as "1".
    ini.PutValue(IsChecked(ids::IDC_WEB_SIGNATURE) ? "1" : "0", kKeyWebSignature, kSectionEnable);
    ini.PutValue(IsChecked(ids::IDC_WEB_IDENTIFICATION) ? "1" : "0", kKeyWebIdentification,
                 kSectionEnable);
    // The refresher runs with no arguments, and only if it exists as a regular file under the home
    // folder.
    const std::string refresher = m_paths.home + "/jre/bin/refresher";
    if (IsFile(refresher))
        platform::OpenWithShell(refresher, "");
    m_workflows.exitPass(m_services, m_paths);
}

void CCorvaneDlg::OnTimer(int timerId) {
    // The short-circuit asks the frame only when the text control did not claim the timer id.
    m_dropText.OnTimer(timerId) || m_dropFrame.OnTimer(timerId);
}

void CCorvaneDlg::OnDropFiles(const std::vector<std::string>& paths) {
    // Only the first dropped path is dispatched; the rest are ignored.
    if (!paths.empty())
        DispatchFile(paths.front());
}

void CCorvaneDlg::OnSysCommand(int command) {
    if (command >= kFirstAboutCommand && command <= kLastAboutCommand)
        ShowAbout();
}

void CCorvaneDlg::ShowAbout() {
    CAboutDlg about;
    about.DoModal(this);
}

void CCorvaneDlg::ShowLogo() {
    // The logo is optional. Without the file, the control keeps whatever image it had.
    const std::string logo = m_paths.toolsFolder + "data/logo.bmp";
    if (IsFile(logo))
        SetImage(ids::IDC_LOGO, ui::Image::FromFile(logo));
}

void CCorvaneDlg::OnExit() {
    // The web servers are stopped before the dialog ends, so none outlive the window.
    StopWebServers();
    EndDialog(ui::kIdOk);
}

void CCorvaneDlg::OnSelectDocument() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Open;
    // "Abrir" is the fallback title when the language has no text for it.
    request.title = LangStringOr(ids::IDS_OPEN, "Abrir");
    request.filter = "*.*";
    request.mustExist = true;
    if (auto path = ui::ChooseFile(this, request))
        DispatchFile(*path);
}

void CCorvaneDlg::OnConfiguration() {
    m_workflows.runConfiguration(
        *this,
        ConfigurationRequest{m_paths.settingsFile, m_paths.languageFolder, m_invoiceToolPresent});
    // Configuration may have changed the proxy, the language or the tools, so all three are
    // reloaded and the window is translated again.
    ApplyProxySettings();
    m_languages = LoadLanguageModules(m_paths.settingsFile, m_paths.languageFolder);
    BuildToolsMenu(false);
    TranslateDialog(DialogNumber());
}

void CCorvaneDlg::OnTools() {
    // The command the user picks, possibly none, goes to RunTool. Passing false means this is not
    // a reopen after the wizard.
    const int command = m_toolsMenu.Track(*this, ids::IDC_TOOLS);
    RunTool(command, false);
}

void CCorvaneDlg::SetMode(Mode mode) {
    m_mode = mode;
    // The drop prompt follows the mode: the signature text in signature mode, the invoice text
    // otherwise.
    SetText(ids::IDC_DROP_TEXT,
            LangString(mode == ModeSignature ? ids::IDS_DROP_SIGNATURE : ids::IDS_DROP_INVOICE));
    if (m_invoiceToolCommand > 0)
        m_toolsMenu.Enable(m_invoiceToolCommand, true);
}

void CCorvaneDlg::ApplyProxySettings() {
    ::ApplyProxySettings(m_paths.settingsFile);
}

// --- the local web servers

// A failed stop leaves a server running.
void CCorvaneDlg::SwitchWebSignatureServer() {
    // finish returns true when the stop succeeds, so the running flag clears only on success.
    if (m_webSignatureRunning)
        m_webSignatureRunning = !m_workflows.webSignatureServer.finish();
    else if (m_services.storeService() != nullptr)
        m_webSignatureRunning = m_workflows.webSignatureServer.start(m_webPorts.signature);
}

void CCorvaneDlg::SwitchWebIdentificationServer(bool chooseFirst) {
    if (m_webIdentificationRunning) {
        m_webIdentificationRunning = !m_workflows.webIdentificationServer.finish();
    } else if (m_services.storeService() != nullptr) {
        // When asked to choose first, a cancelled or failed choice leaves the server off without
        // trying to start it.
        if (chooseFirst && !m_workflows.chooseIdentificationCertificate(*this, m_services))
            return;
        m_webIdentificationRunning =
            m_workflows.webIdentificationServer.start(m_webPorts.identification);
    }
}

void CCorvaneDlg::OnWebSignature() {
    const bool wasRunning = m_webSignatureRunning;
    SwitchWebSignatureServer();
    // The box is unchecked only when a start failed. A failed stop leaves it checked, matching the
    // server that still runs.
    if (!wasRunning && !m_webSignatureRunning)
        SetCheck(ids::IDC_WEB_SIGNATURE, false);
}

void CCorvaneDlg::OnWebIdentification() {
    // The box is not unchecked on failure.
    SwitchWebIdentificationServer(false);
}

void CCorvaneDlg::OnCommand(int id) {
    switch (id) {
    // These commands come from another program, so they toggle the server directly and leave the
    // check boxes unchanged.
    case CommandWebSignature: // no check box is touched
        SwitchWebSignatureServer();
        break;
    case CommandWebIdentification:
        // Passing true means the user picks the identification certificate before the server
        // starts.
        SwitchWebIdentificationServer(true);
        break;
    case CommandIdentificationSocket:
        m_workflows.switchIdentificationSocket(*this, m_services);
        break;
    default:
        break;
    }
}

void CCorvaneDlg::StopWebServers() {
    // The identification server is stopped before the signature server. Each flag stays set if its
    // stop fails.
    if (m_webIdentificationRunning)
        m_webIdentificationRunning = !m_workflows.webIdentificationServer.finish();
    if (m_webSignatureRunning)
        m_webSignatureRunning = !m_workflows.webSignatureServer.finish();
}

void CCorvaneDlg::PollWebServers() {
    // This guard keeps a poll from starting while another is serving a request, or before the
    // window is ready.
    if (m_busy)
        return;
    m_busy = true;
    if (m_webSignatureRunning)
        m_workflows.serveSigningRequest(*this, m_services,
                                        [this] { return m_webSignatureRunning; });
    if (m_webIdentificationRunning)
        m_workflows.serveIdentificationRequest(*this, m_services,
                                               [this] { return m_webIdentificationRunning; });
    m_busy = false;
}
