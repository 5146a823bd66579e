/*
 * Runs the settings dialog: five pages share one placeholder control, and the tab list decides
 * which one is shown. Load runs before the dialog and reads the PDF action and both mail records.
 * OnInitDialog creates and fills the pages and the tabs. Only OnOK writes: it has every page save,
 * the invoice page included even when it has no tab.
 */
#include "app/configuration/CConfiguracion.h"

#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/settings/SettingsKeys.h"

#include <cstdlib>

namespace {

struct TabText {
    int number;
    const char* builtIn;
};

// In the order the tabs are inserted; the last only with the invoice tool.
constexpr TabText kTabs[] = {
    {1112, "Correo electrónico"}, {1116, "Proxy"}, {1113, "Firma PDF"}, {1119, "Idioma"},
    {1115, "Factura Telemática"},
};

} // namespace

CConfiguracion::CConfiguracion(std::string languageFolder)
    : CDialogLanguage(ids::IDD_CONFIGURATION), m_languagePage(std::move(languageFolder)) {
    // Tab index and page index are the same, so the new selection goes straight to ShowTab.
    On(ids::IDC_CONFIGURATION_TABS, ui::Notify::SelectionChange,
       [this] { ShowTab(Selection(ids::IDC_CONFIGURATION_TABS)); });
}

void CConfiguracion::Load(const std::string& settingsFile) {
    m_settings.SetFile(settingsFile);
    // This is a base-10 parse: text that is not a number gives 0, which SetAction shows as the
    // plain radio.
    m_pdfAction = static_cast<int>(std::strtol(
        m_settings.GetValue(kKeyPdfAction, kSectionPdfSignature, kDefaultPdfAction).c_str(),
        nullptr, 10));
    m_documentMailPage.SetDocumentRecord(mail::ReadDocumentMailRecord());
    // SetInvoiceRecord clears this page's convert flag, so the page shows emailft.cfg as read. The
    // document page keeps its flag and derives its invoice form from email.cfg.
    m_invoiceMailPage.SetInvoiceRecord(mail::ReadInvoiceMailRecord());
}

void CConfiguracion::OnInitDialog() {
    const int place = ids::IDC_CONFIGURATION_PAGE;
    (void)m_pdfPage.CreateChild(*this, place);
    m_pdfPage.ShowWindow(false);
    // Comes after creation, since SetAction checks one of the page's radios.
    m_pdfPage.SetAction(m_pdfAction);
    (void)m_invoiceMailPage.CreateChild(*this, place);
    (void)m_documentMailPage.CreateChild(*this, place);
    (void)m_proxyPage.CreateChild(*this, place);
    m_proxyPage.Load(m_settings.File());
    (void)m_languagePage.CreateChild(*this, place);
    // Load selects among the items that the page's OnInitDialog put in its lists, so it follows
    // the page's creation.
    m_languagePage.Load(m_settings.File());

    // Without the invoice tool, the last entry of kTabs is left out, giving four tabs, so the
    // invoice page is never reached through a tab.
    const size_t tabs = m_invoiceToolPresent ? std::size(kTabs) : std::size(kTabs) - 1;
    for (size_t i = 0; i < tabs; ++i)
        AddItem(ids::IDC_CONFIGURATION_TABS, LangStringOr(kTabs[i].number, kTabs[i].builtIn));
    SetSelection(ids::IDC_CONFIGURATION_TABS, 0);
    m_documentMailPage.ShowWindow(true);
}

ui::Dialog* CConfiguracion::PageOfTab(int index) {
    switch (index) {
    case 0:
        return &m_documentMailPage;
    case 1:
        return &m_proxyPage;
    case 2:
        return &m_pdfPage;
    case 3:
        return &m_languagePage;
    case 4:
        return &m_invoiceMailPage;
    default:
        return nullptr;
    }
}

void CConfiguracion::ShowTab(int index) {
    // Hides all five pages, the invoice page too when it has no tab. An index that PageOfTab does
    // not know leaves no page shown.
    for (int page = 0; page < 5; ++page)
        PageOfTab(page)->ShowWindow(false);
    if (ui::Dialog* page = PageOfTab(index))
        page->ShowWindow(true);
}

void CConfiguracion::OnOK() {
    m_settings.PutValue(std::to_string(m_pdfPage.Action()), kKeyPdfAction, kSectionPdfSignature);
    // Reads the controls back before writing, so the record holds what they show. Write failures
    // are ignored.
    m_documentMailPage.ReadBackAccount();
    (void)mail::WriteDocumentMailRecord(m_documentMailPage.DocumentRecord());
    m_invoiceMailPage.ReadBackAccount();
    (void)mail::WriteInvoiceMailRecord(m_invoiceMailPage.InvoiceRecord());
    m_proxyPage.Save();
    m_languagePage.Save();
    EndDialog(ui::kIdOk);
}

void RunConfiguration(ui::Dialog& owner, const ConfigurationRequest& request) {
    CConfiguracion dialog(request.languageFolder);
    dialog.SetInvoiceToolPresent(request.invoiceToolPresent);
    dialog.Load(request.settingsFile);
    (void)dialog.DoModal(&owner);
}
