// corvane-tour HOME OUTDIR SLC PDF [PASSWORD-FILE]: plays a short scripted
// visit of Corvane off screen (QT_QPA_PLATFORM=offscreen) in the application
// home HOME and writes a PNG of every window and message it shows into
// OUTDIR, printing each path. The visit: the main window; a signed file
// dropped (the action dialog, then "Verificar documento": the step window and
// both reports of the details dialog); the about box
// from the system menu; a PDF dropped to be signed: the signing wizard's
// document page, its preview and invoice pages, the certificate page and,
// with a certificate in the store and its password in PASSWORD-FILE, the
// password and output pages, the final page after the signature and the
// details of the generated document (without them the wizard is
// cancelled); "Configuración" with each of its pages (cancelled); the mail
// dialog for the signed file with its account editor (cancelled);
// "Certificados" (the list; when the store has a chain, its details and the
// first three pages of the export wizard; "Nuevo": the renewal request
// wizard's first pages); the renewal contract wizard for the store's last
// chain (welcome, payment, document); the signed file as a web page would
// send it (the wizard's web document page, cancelled) and the publication
// window; "Salir". A request file in the home's jre/data (account
// TOUR_USER / TOUR_PASSWORD below) shows the request wizard's pages at
// start-up, before the main window; it is cancelled.
#include "app/certificates/CCertificateSelection.h"
#include "app/certificates/CWizardDlgCertPetition.h"
#include "app/certificates/WizardDlgRenovacionCertificado.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/CEnvioEmail.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/program/CCorvaneApp.h"
#include "app/program/CorvaneWiring.h"
#include "app/signing/CWizardDlgFirma.h"
#include "app/signing/WindowAnimatedPublish.h"
#include "domain/StoreChainList.h"
#include "platform/ApplicationHome.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSettle = 400;         // ms for a window to lay out and paint
constexpr int kBrowserSettle = 2500; // ms for the browser control's first page
// The account of the request file that tour-smoke.sh places in the home.
constexpr const char* kTourUser = "tour.user";
constexpr const char* kTourPassword = "Cuenta-Tour-1";

class TourBackend : public ui::qt::QtBackend {
public:
    TourBackend(std::string outFolder, std::string signedFile, std::string pdf,
                std::string password)
        : m_out(std::move(outFolder)), m_signed(std::move(signedFile)), m_pdf(std::move(pdf)),
          m_password(std::move(password)) {}

    void ShowWindow(ui::Dialog& dialog, bool shown) override {
        QtBackend::ShowWindow(dialog, shown);
        if (!shown || dialog.Role() == ui::WindowRole::Child)
            return;
        // The splash, the update check's progress window and the
        // verification's step window are gone before the event loop runs
        // again.
        if (dialog.Id() == 0 || dialog.Id() == ids::IDD_UPDATE_PROGRESS ||
            dialog.Id() == ids::IDD_VERIFY_MESSAGES) {
            QApplication::processEvents();
            if (QWidget* window = WindowOf(dialog))
                Save(window, dialog.Id() == 0 ? "splash"
                             : dialog.Id() == ids::IDD_UPDATE_PROGRESS
                                 ? (m_publishing ? "publish" : "update-progress")
                                 : "verify-steps");
            return;
        }
        const int settle =
            dialog.Id() == ids::IDD_CERTIFICATE_DETAILS || dialog.Id() == ids::IDD_SIGNATURE_DETAILS
                ? kBrowserSettle
                : kSettle;
        QTimer::singleShot(settle, [this, &dialog] { Visit(dialog); });
    }

protected:
    int AskMessageBox(ui::Dialog* owner, const ui::MessageBoxRequest& request) override {
        QTimer::singleShot(kSettle, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Save(box, "message");
                if (!box->buttons().isEmpty())
                    box->buttons().front()->click();
            }
        });
        return QtBackend::AskMessageBox(owner, request);
    }

private:
    void Save(QWidget* widget, const std::string& what) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d-", ++m_count);
        const std::string path = m_out + "/" + name + what + ".png";
        if (widget->grab().save(QString::fromStdString(path)))
            std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }

    // Lets the window lay out and paint (the browser control takes longer).
    static void Settle(int milliseconds = kSettle) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The signing wizard over a PDF: every page, signing when it can.
    void VisitSigningWizard(ui::Dialog& dialog, QWidget* window) {
        auto& wizard = static_cast<signing::CWizardDlgFirma&>(dialog);
        Save(window, "sign-document");
        wizard.Apply(ui::WizardStep::To(ids::IDD_WEB_PAGE));
        Settle(5000); // the browser's PDF viewer
        Save(window, "sign-preview");
        wizard.Back();
        wizard.Apply(ui::WizardStep::To(ids::IDD_SIGN_INVOICE_PAGE));
        ui::Dialog& invoice = *wizard.Page(ids::IDD_SIGN_INVOICE_PAGE);
        invoice.UserEdit(ids::IDC_SIGN_INVOICE_NUMBER, "F-2026-0017");
        invoice.UserEdit(ids::IDC_SIGN_INVOICE_MAIL, "administracion@cliente.es");
        Settle();
        Save(window, "sign-invoice");
        wizard.Back();
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        Settle();
        if (wizard.CurrentPage() == ids::IDD_SIGN_CERTIFICATE_PAGE) {
            Save(window, "sign-certificate");
            if (m_password.empty() || !wizard.IsEnabled(ids::IDC_SIGN_NEXT)) {
                wizard.UserClick(ids::IDCANCEL);
                return;
            }
            wizard.UserClick(ids::IDC_SIGN_NEXT);
        }
        wizard.Page(ids::IDD_SIGN_PASSWORD_PAGE)->UserEdit(ids::IDC_SIGN_PASSWORD, m_password);
        Settle();
        Save(window, "sign-password");
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        if (wizard.HasEnded() || wizard.CurrentPage() != ids::IDD_SIGN_OUTPUT_PAGE) {
            wizard.UserClick(ids::IDCANCEL);
            return;
        }
        Settle();
        Save(window, "sign-output");
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        Settle();
        Save(window, "sign-end");
        if (wizard.Page(ids::IDD_SIGN_END_PAGE)->IsEnabled(ids::IDC_SIGN_DETAILS))
            wizard.Page(ids::IDD_SIGN_END_PAGE)->UserClick(ids::IDC_SIGN_DETAILS);
        wizard.UserClick(ids::IDC_SIGN_NEXT);
    }

    // The request wizard at start-up: account, certificate data, password,
    // questions; then cancelled (its provisional chains leave the store).
    void VisitRequestWizard(CWizardDlgCertPetition& wizard, QWidget* window) {
        ui::Dialog& account = *wizard.Page(CWizardDlgCertPetition::kAccountPage);
        account.UserEdit(ids::IDC_PET_USER, kTourUser);
        account.UserEdit(ids::IDC_PET_PASSWORD, kTourPassword);
        account.UserEdit(ids::IDC_PET_CONFIRM, kTourPassword);
        Settle();
        Save(window, "request-account");
        wizard.UserClick(ids::IDC_PET_NEXT);
        if (wizard.CurrentPage() != CWizardDlgCertPetition::kDataPage) {
            wizard.UserClick(ids::IDCANCEL);
            return;
        }
        Settle(kBrowserSettle);
        Save(window, "request-data");
        wizard.UserClick(ids::IDC_PET_NEXT);
        ui::Dialog& password = *wizard.Page(CWizardDlgCertPetition::kPasswordPage);
        password.UserEdit(ids::IDC_PET_PASSWORD, "Tour-Clave-77");
        password.UserEdit(ids::IDC_PET_KEY_CONFIRM, "Tour-Clave-77");
        Settle();
        Save(window, "request-password");
        wizard.UserClick(ids::IDC_PET_NEXT);
        ui::Dialog& questions = *wizard.Page(CWizardDlgCertPetition::kQuestionsPage);
        const std::pair<int, const char*> answers[] = {{1007, "¿Nombre de mi primera mascota?"},
                                                       {1008, "Trufa"},
                                                       {1013, "¿Ciudad donde nací?"},
                                                       {1014, "Lleida"},
                                                       {1015, "¿Color favorito?"},
                                                       {1016, "Verde"}};
        for (const auto& [id, text] : answers)
            questions.UserEdit(id, text);
        Settle();
        Save(window, "request-questions");
        wizard.UserClick(ids::IDCANCEL);
    }

    // "Nuevo" of the list: the certificate, kind and document pages; cancelled.
    void VisitRenewalRequest(StepWizard& wizard, QWidget* window) {
        Save(window, "renewal-request-certificate");
        if (wizard.PageOf(0)->ItemCount(ids::IDC_SIGN_CERTIFICATES) == 0) {
            wizard.UserClick(ids::IDCANCEL);
            return;
        }
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        wizard.PageOf(1)->UserClick(ids::IDC_RENEWAL_CATALOGUE);
        Settle();
        Save(window, "renewal-request-kind");
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        Settle();
        Save(window, "renewal-request-document");
        wizard.UserClick(ids::IDCANCEL);
    }

    // The renewal contract: welcome, payment, the document shown; cancelled.
    void VisitRenewalContract(StepWizard& wizard, QWidget* window) {
        Save(window, "renewal-contract-welcome");
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        ui::Dialog& payment = *wizard.PageOf(1);
        payment.UserClick(ids::IDC_PAYMENT_BANK);
        payment.UserEdit(ids::IDC_PAYMENT_BANK_CODE, "2100");
        payment.UserEdit(ids::IDC_PAYMENT_BRANCH, "0418");
        payment.UserEdit(ids::IDC_PAYMENT_DC, "45");
        payment.UserEdit(ids::IDC_PAYMENT_ACCOUNT, "0200051332");
        payment.UserEdit(ids::IDC_PET_USER, "Tour Cualificado");
        Settle();
        Save(window, "renewal-contract-payment");
        wizard.UserClick(ids::IDC_SIGN_NEXT);
        Settle(kBrowserSettle);
        Save(window, "renewal-contract-document");
        wizard.UserClick(ids::IDCANCEL);
    }

    void Visit(ui::Dialog& dialog) {
        if (!dialog.IsShown())
            return;
        QWidget* window = WindowOf(dialog);
        if (!window)
            return;
        switch (dialog.Id()) {
        case ids::IDD_CORVANE_DIALOG: {
            if (m_mainSeen++)
                return;
            Save(window, "main-window");
            auto& main = static_cast<CCorvaneDlg&>(dialog);
            main.UserDropFiles({m_signed});
            main.UserSystemCommand(16);
            main.UserDropFiles({m_pdf});
            main.UserClick(ids::IDC_CONFIGURATION);
            mail::CEnvioEmail mail;
            mail.SetFirstAttachment(m_signed);
            (void)mail.DoModal(&main);
            main.UserClick(ids::IDC_CERTIFICATES);
            if (const domain::StoreChainList& chains = CCertificateSelection::StoreChains();
                chains.Count() > 0) {
                CorvaneServices services = CorvaneServices::Create("Kelvora", "Corvane tour");
                WizardDlgRenovacionCertificado contract(services, chains.Chain(chains.Count() - 1),
                                                        45);
                (void)contract.DoModal(&main);
            }
            VisitWebSigning(main);
            main.UserClick(ids::IDC_EXIT);
            return;
        }
        case ids::IDD_ACTIONS:
            Save(window, "actions");
            dialog.UserClick(ids::IDOK);
            return;
        case ids::IDD_ABOUTBOX:
            Save(window, "about");
            dialog.UserClick(ids::IDOK);
            return;
        case ids::IDD_CONFIGURATION: {
            const char* pages[] = {"configuration-mail", "configuration-proxy", "configuration-pdf",
                                   "configuration-language", "configuration-invoice-mail"};
            for (int tab = 0; tab < dialog.ItemCount(ids::IDC_CONFIGURATION_TABS); ++tab) {
                dialog.UserSelect(ids::IDC_CONFIGURATION_TABS, tab);
                QApplication::processEvents();
                Save(window, pages[tab]);
            }
            dialog.UserClick(ids::IDCANCEL);
            return;
        }
        case ids::IDD_SIGN_WIZARD:
            if (static_cast<signing::CWizardDlgFirma&>(dialog).Settings().webMode) {
                Save(window, "web-document");
                dialog.UserClick(ids::IDCANCEL);
                return;
            }
            if (m_wizardSeen++)
                return;
            VisitSigningWizard(dialog, window);
            return;
        case ids::IDD_SIGNATURE_DETAILS:
            Save(window, "verify-report");
            dialog.UserClick(ids::IDC_DETAILS_SIGNATURE);
            Settle(1500);
            Save(window, "verify-signature-detail");
            dialog.UserClick(ids::IDC_DETAILS_CLOSE);
            return;
        case ids::IDD_NEW_SIGN_DETAILS:
            Settle(2000);
            Save(window, "sign-details");
            dialog.UserClick(ids::IDC_DETAILS_CLOSE);
            return;
        case ids::IDD_SEND_MAIL:
            dialog.UserEdit(ids::IDC_SEND_NAME, "Lucía Fernández");
            dialog.UserEdit(ids::IDC_SEND_ADDRESS, "lucia@ejemplo.es");
            dialog.UserEdit(ids::IDC_SEND_SUBJECT, "Contrato firmado");
            dialog.UserEdit(
                ids::IDC_SEND_COMMENTS,
                "Hola Lucía:\nTe envío el contrato firmado electrónicamente.\nUn saludo.");
            QApplication::processEvents();
            Save(window, "mail");
            dialog.UserClick(ids::IDC_SEND_ACCOUNT); // the account editor, cancelled
            dialog.UserClick(ids::IDCANCEL);
            return;
        case ids::IDD_MAIL_ACCOUNT:
            dialog.UserEdit(ids::IDC_MAIL_SERVER, "smtp.ejemplo.es");
            dialog.UserEdit(ids::IDC_MAIL_NAME, "Notaría Gómez");
            dialog.UserEdit(ids::IDC_MAIL_ADDRESS, "notaria@ejemplo.es");
            QApplication::processEvents();
            Save(window, "mail-account");
            dialog.UserClick(ids::IDCANCEL);
            return;
        case ids::IDD_CERTIFICATE_SELECTION:
            Save(window, "certificates");
            if (dialog.ItemCount(ids::IDC_CERT_LIST) > 0)
                dialog.UserClick(ids::IDC_CERT_ACTION);
            dialog.UserClick(ids::IDC_CERT_NEW);
            dialog.UserClick(ids::IDC_CLOSE);
            return;
        case ids::IDD_CERTIFICATE_DETAILS:
            Save(window, "certificate-details");
            if (dialog.IsEnabled(ids::IDC_DETAILS_EXPORT))
                dialog.UserClick(ids::IDC_DETAILS_EXPORT);
            dialog.UserClick(ids::IDC_CLOSE);
            return;
        case ids::IDD_EXPORT_WIZARD:
            WizardPages(dialog, {"export-welcome", "export-key", "export-password"});
            return;
        case ids::IDD_CERT_PETITION:
            VisitRequestWizard(static_cast<CWizardDlgCertPetition&>(dialog), window);
            return;
        case ids::IDD_RENEWAL_REQUEST:
            VisitRenewalRequest(static_cast<StepWizard&>(dialog), window);
            return;
        case ids::IDD_RENEWAL_CONTRACT:
            VisitRenewalContract(static_cast<StepWizard&>(dialog), window);
            return;
        default:
            Save(window, "dialog-" + std::to_string(dialog.Id()));
            return;
        }
    }

    // The signed file as a web page would send it: the wizard on its web
    // document page; then the window shown while a result is published.
    void VisitWebSigning(CCorvaneDlg& main) {
        signing::SigningWizardContext context;
        context.services = &main.Services();
        context.home = platform::ApplicationHome();
        signing::CWizardDlgFirma wizard(context);
        wizard.SetWebMode(m_signed, "https://tramites.ejemplo.es");
        (void)wizard.DoModal(&main);
        m_publishing = true;
        signing::WindowAnimatedPublish publish;
        publish.Open(&main, LangStringOr(ids::IDS_PUBLISHING, "Publicando documento..."));
        Settle();
        publish.Close();
        m_publishing = false;
    }

    // Saves each page in turn, "Siguiente >>" between them, then cancels.
    void WizardPages(ui::Dialog& wizard, std::vector<std::string> pages) {
        if (!wizard.IsShown())
            return;
        if (QWidget* window = WindowOf(wizard))
            Save(window, pages.front());
        pages.erase(pages.begin());
        if (pages.empty()) {
            wizard.UserClick(ids::IDCANCEL);
            return;
        }
        wizard.UserClick(ids::IDC_EXPORT_NEXT);
        QTimer::singleShot(kSettle, [this, &wizard, pages] { WizardPages(wizard, pages); });
    }

    std::string m_out;
    std::string m_signed;
    std::string m_pdf;
    std::string m_password;
    int m_count = 0;
    int m_wizardSeen = 0;
    int m_mainSeen = 0;
    bool m_publishing = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: corvane-tour HOME OUTDIR SIGNED-FILE PDF [PASSWORD-FILE]\n");
        return 2;
    }
    std::string password;
    if (argc == 6)
        std::getline(std::ifstream(argv[5]), password);
    if (!platform::SetHomeOverride(argv[1])) {
        std::fprintf(stderr, "corvane-tour: home too long\n");
        return 2;
    }
    CCorvaneApp app(ProgramWorkflows());
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    TourBackend backend(argv[2], argv[3], argv[4], password);
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);
    app.InitInstance();
    if (app.AnotherInstanceRan()) {
        std::fprintf(stderr, "corvane-tour: Corvane is running already; close it first\n");
        return 1;
    }
    return 0;
}
