// corvane-web-user HOME PASSWORD-FILE CONTROL-DIR: the real Corvane (the
// application object, the program's workflows, Qt off screen) with a
// scripted person in front of it, for the browser test. Its web servers
// start from HABILITAR as the program's do. The person signs every web
// document with the first certificate of the list and its password (the
// file's first line), picks that certificate for every identification, and
// presses "Salir" once CONTROL-DIR/quit exists. What happens is printed,
// one line each: "ready" (both servers run), "web-document NAME",
// "web-origin ORIGIN", "signed", "identification CAPTION", "message TEXT".
#include "app/language/CorvaneIds.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/program/CCorvaneApp.h"
#include "app/program/CorvaneWiring.h"
#include "app/signing/CWizardDlgFirma.h"
#include "platform/ApplicationHome.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Milliseconds the scripted person waits after a window or message appears before acting, so the
// window has time to lay out.
constexpr int kSettle = 300;

// Flushes each line at once so a reader of the pipe sees every event as it happens.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Visits each top-level window kSettle ms after it is shown, and answers every message box with
// its first button.
class WebUserBackend : public ui::qt::QtBackend {
public:
    WebUserBackend(std::string password, std::string control)
        : m_password(std::move(password)), m_control(std::move(control)) {}

    void ShowWindow(ui::Dialog& dialog, bool shown) override {
        QtBackend::ShowWindow(dialog, shown);
        // Child windows, the update progress window and dialogs with id 0 are never visited.
        if (!shown || dialog.Role() == ui::WindowRole::Child || dialog.Id() == 0 ||
            dialog.Id() == ids::IDD_UPDATE_PROGRESS)
            return;
        // The dialog is captured by reference; Visit checks IsShown because the window may have
        // closed during the delay.
        QTimer::singleShot(kSettle, [this, &dialog] { Visit(dialog); });
    }

protected:
    // The click is scheduled before the base call, so it can fire while the base call shows the
    // box; the base call's result is returned.
    int AskMessageBox(ui::Dialog* owner, const ui::MessageBoxRequest& request) override {
        Say("message " + request.text);
        QTimer::singleShot(kSettle, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (!box->buttons().isEmpty())
                    box->buttons().front()->click();
        });
        return QtBackend::AskMessageBox(owner, request);
    }

private:
    void Visit(ui::Dialog& dialog) {
        if (!dialog.IsShown())
            return;
        switch (dialog.Id()) {
        case ids::IDD_CORVANE_DIALOG: {
            auto& main = static_cast<CCorvaneDlg&>(dialog);
            // "ready" needs both web servers running; otherwise "not running" is printed and the
            // quit watch starts all the same.
            Say(main.WebSignatureRunning() && main.WebIdentificationRunning() ? "ready"
                                                                              : "not running");
            WatchForQuit(main);
            return;
        }
        case ids::IDD_SIGN_WIZARD:
            Sign(static_cast<signing::CWizardDlgFirma&>(dialog));
            return;
        case ids::IDD_CERTIFICATE_SELECTION:
            Say("identification " + dialog.Caption());
            // Row 0 is the first certificate of the list.
            dialog.UserSelect(ids::IDC_CERT_LIST, 0);
            dialog.UserClick(ids::IDC_CERT_ACTION);
            return;
        case ids::IDD_CERTIFICATE_PASSWORD:
            dialog.UserEdit(ids::IDC_CERT_PASSWORD_EDIT, m_password);
            dialog.UserClick(ids::IDOK);
            return;
        default:
            Say("dialog " + std::to_string(dialog.Id()));
            return;
        }
    }

    // Each UserClick on Next moves the wizard on before returning, so the pages can be filled in
    // one pass: document, certificate, password, output.
    void Sign(signing::CWizardDlgFirma& wizard) {
        if (wizard.CurrentPage() != ids::IDD_WEB_DOCUMENT_PAGE) {
            Say("not in web mode");
            wizard.UserClick(ids::IDCANCEL);
            return;
        }
        ui::Dialog& page = *wizard.Page(ids::IDD_WEB_DOCUMENT_PAGE);
        Say("web-document " + page.Text(ids::IDC_WEB_DOCUMENT));
        Say("web-origin " + page.Text(ids::IDC_WEB_ORIGIN));
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        wizard.Page(ids::IDD_SIGN_CERTIFICATE_PAGE)->UserSelect(ids::IDC_SIGN_CERTIFICATES, 0);
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        wizard.Page(ids::IDD_SIGN_PASSWORD_PAGE)->UserEdit(ids::IDC_SIGN_PASSWORD, m_password);
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        // A wrong password or a refused certificate leaves the wizard before the output page; it
        // is cancelled unless it has already ended.
        if (wizard.HasEnded() || wizard.CurrentPage() != ids::IDD_SIGN_OUTPUT_PAGE) {
            Say("refused before the output page");
            if (!wizard.HasEnded())
                wizard.UserClick(ids::IDCANCEL);
            return;
        }
        // The Next on the output page signs, and SignatureSaved reports whether a signature file
        // was written.
        wizard.UserClick(ids::IDC_SIGN_NEXT); // signs
        Say(wizard.SignatureSaved() ? "signed" : "not signed");
        wizard.UserClick(ids::IDC_SIGN_NEXT); // "Finalizar"
    }

    void WatchForQuit(CCorvaneDlg& main) {
        // The timer belongs to the QApplication and polls for CONTROL-DIR/quit every 200 ms; it
        // stops before clicking "Salir" so the click happens once.
        auto* timer = new QTimer(QApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [this, timer, &main] {
            if (!std::filesystem::exists(m_control + "/quit"))
                return;
            timer->stop();
            main.UserClick(ids::IDC_EXIT);
        });
        timer->start(200);
    }

    std::string m_password;
    std::string m_control;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvane-web-user HOME PASSWORD-FILE CONTROL-DIR\n");
        return 2;
    }
    std::string password;
    // If the password file is missing or empty, the password stays empty.
    std::getline(std::ifstream(argv[2]), password);
    // A home that is rejected ends the program with status 2, the same as a usage error.
    if (!platform::SetHomeOverride(argv[1]))
        return 2;
    CCorvaneApp app(ProgramWorkflows());
    // Qt sees only the program name, not the three arguments.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    WebUserBackend backend(password, argv[3]);
    // The backend and message pump are installed before InitInstance, so every window it opens
    // goes through WebUserBackend.
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);
    app.InitInstance();
    // If a Corvane is already running, this start gives up with status 1; otherwise "ended" is
    // printed once InitInstance returns.
    if (app.AnotherInstanceRan()) {
        std::fprintf(stderr, "corvane-web-user: Corvane is running already\n");
        return 1;
    }
    Say("ended");
    return 0;
}
