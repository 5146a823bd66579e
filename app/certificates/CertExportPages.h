#pragma once
// The five pages of the export wizard (CWizardDlgExp), each a child dialog
// over the wizard's placeholder. They only show their controls: the wizard
// reads and fills them. The file page also runs its "Examinar ..." button.
// Kept together because each is a few lines.

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"

// 300, dialog 150: welcome.
class CCertExport : public CDialogLanguage {
public:
    CCertExport() : CDialogLanguage(ids::IDD_EXPORT_WELCOME) {}
};

// 301, dialog 151: export the private key (always: "No exportar" is disabled).
class CCertExLlave : public CDialogLanguage {
public:
    CCertExLlave() : CDialogLanguage(ids::IDD_EXPORT_KEY) {}

protected:
    void OnInitDialog() override { CheckRadio(ids::IDC_EXPORT_KEY_YES); }
};

// 302, dialog 152: the chain's password (masked edit 1050).
class CCertExPssw : public CDialogLanguage {
public:
    CCertExPssw() : CDialogLanguage(ids::IDD_EXPORT_PASSWORD) {}
};

// 305, dialog 154: the file to write (edit 1050, "Examinar ..." 1168).
class CCertExSave : public CDialogLanguage {
public:
    CCertExSave();

private:
    void Browse();
};

// 306, dialog 155: the end, with "Solicitar a Windows que instale el certificado".
class CCertExEnd : public CDialogLanguage {
public:
    CCertExEnd() : CDialogLanguage(ids::IDD_EXPORT_END) {}
};
