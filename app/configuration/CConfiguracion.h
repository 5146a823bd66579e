#pragma once
// CConfiguracion (dialog 291 "Configuración"): Corvane's settings on five
// pages over the placeholder 1114, one per tab of 1241: the document mail
// account (email.cfg), the proxy, the PDF signing choice, the languages and,
// only with the invoice tool, the invoice mail account (emailft.cfg).
// Nothing is written until "Aceptar", which has every page write its file
// (the invoice account too when its tab is absent: it gets back what was
// loaded); "Cancelar" writes nothing.

#include "app/configuration/CFrameFirmaPDF.h"
#include "app/configuration/CFrameLanguage.h"
#include "app/configuration/CFrameProxy.h"
#include "app/configuration/CdlgConfigEmail.h"
#include "app/configuration/ConfigurationRequest.h"
#include "app/language/CDialogLanguage.h"
#include "app/settings/IniFile.h"

#include <string>

class CConfiguracion : public CDialogLanguage {
public:
    explicit CConfiguracion(std::string languageFolder);

    void SetInvoiceToolPresent(bool present) { m_invoiceToolPresent = present; }
    // Before the dialog runs: the settings file, the PDF action and both accounts.
    void Load(const std::string& settingsFile);

    int PdfAction() const { return m_pdfAction; }
    // The page each tab index shows, nullptr for none.
    ui::Dialog* PageOfTab(int index);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowTab(int index);

    IniFile m_settings;
    mail::CdlgConfigEmail m_documentMailPage{mail::CdlgConfigEmail::Form::Page};
    mail::CdlgConfigEmail m_invoiceMailPage{mail::CdlgConfigEmail::Form::Page};
    CFrameFirmaPDF m_pdfPage;
    CFrameProxy m_proxyPage;
    CFrameLanguage m_languagePage;
    int m_pdfAction = 2;
    bool m_invoiceToolPresent = false;
};

// What the main window's "Configuración" runs: the dialog over owner, then
// nothing else (the main window applies the settings again itself).
void RunConfiguration(ui::Dialog& owner, const ConfigurationRequest& request);
