#pragma once
// CCorvaneDlg (dialog 102): the one window the user works with. Documents
// are dropped on it or chosen; DispatchFile classifies each by extension
// and hands it to the signing wizard or to verification (CorvaneWorkflows),
// asking with CActionsDlg when a signed file could be either. It carries
// the "Servicios" tools menu (with the telematic-invoice tool, whose answer
// makes the window sign an invoice), the switches of the local web servers,
// and the buttons to the certificate list and the configuration dialog.
//
// Life, in the order the program runs it:
//   constructor  most of the program's start-up work: paths, proxy,
//                language modules, the start-up passes, the update check,
//                the device watcher;
//   OnInitDialog tools menu, system-menu entry, icon, heartbeat, proxy;
//   shown        translation, colours, logo, mode, web servers restored;
//   OnDestroy    web-server flags saved, updater started, exit pass.
// The busy flag guards PollWebServers while the window is made and while a
// web request is served.

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModules.h"
#include "app/mainwindow/CColorCtrl.h"
#include "app/mainwindow/CorvaneWorkflows.h"
#include "app/mainwindow/ToolsMenu.h"
#include "app/settings/ApplicationPaths.h"
#include "app/settings/WebPortSettings.h"
#include "ui/PopupMenu.h"

#include <functional>
#include <string>
#include <vector>

class CorvaneServices;

class CCorvaneDlg : public CDialogLanguage {
public:
    enum Mode { ModeSignature = ids::IDC_MODE_SIGNATURE, ModeInvoice = ids::IDC_MODE_INVOICE };
    // Commands no control carries; another program sends them (CommandChannel.h).
    enum WindowCommand {
        CommandIdentificationSocket = 1079,
        CommandWebIdentification = 1082,
        CommandWebSignature = 1083,
    };

    // startHeartbeat: started once while the window initialises (the
    // program's heartbeat thread; tests pass their own or nothing).
    CCorvaneDlg(CorvaneServices& services, CorvaneWorkflows workflows, ApplicationPaths paths,
                std::function<void()> startHeartbeat = {});
    ~CCorvaneDlg() override;

    // The window's operations, also used by the program and the tests.
    void DispatchFile(const std::string& path, const std::string& invoiceNumber = {},
                      const std::string& invoiceMailAddress = {}, bool interpretable = false,
                      const std::string& extraAttachment = {},
                      const std::string& responderName = {}, const std::string& switches = {});
    void BuildToolsMenu(bool rebuild);
    void RunTool(int command, bool reopen);
    void ApplyInvoiceAnswer(const std::string& answer);
    void ApplyProxySettings();
    void PollWebServers();

    Mode CurrentMode() const { return m_mode; }
    CorvaneServices& Services() const { return m_services; }
    bool Busy() const { return m_busy; }
    bool InvoiceToolPresent() const { return m_invoiceToolPresent; }
    int InvoiceToolCommand() const { return m_invoiceToolCommand; }
    const ui::PopupMenu& ToolsMenu() const { return m_toolsMenu; }
    bool WebSignatureRunning() const { return m_webSignatureRunning; }
    bool WebIdentificationRunning() const { return m_webIdentificationRunning; }

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool shown) override;
    void OnDestroy() override;
    void OnTimer(int timerId) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;
    void OnSysCommand(int command) override;
    void OnCommand(int id) override;

private:
    void WireControls();
    void OnExit();
    void OnSelectDocument();
    void OnConfiguration();
    void OnTools();
    void OnWebSignature();
    void OnWebIdentification();
    void SetMode(Mode mode);
    void ShowAbout();
    void ShowLogo();
    SigningOutcome RunWizard(SigningRequest request);
    bool ChooseOriginal(std::string& original);
    void StopWebServers();
    void SwitchWebSignatureServer();
    void SwitchWebIdentificationServer(bool chooseFirst);

    CorvaneServices& m_services;
    CorvaneWorkflows m_workflows;
    ApplicationPaths m_paths;
    std::function<void()> m_startHeartbeat;

    bool m_busy = true;
    LanguageChoice m_languages;
    bool m_invoiceToolPresent = false;
    int m_invoiceToolCommand = 0;
    std::string m_invoiceToolPath;
    bool m_webSignatureRunning = false;
    bool m_webIdentificationRunning = false;
    WebPorts m_webPorts;
    ui::PopupMenu m_toolsMenu;
    CColorCtrl m_dropText;
    CColorCtrl m_dropFrame;
    Mode m_mode = ModeSignature;
};
