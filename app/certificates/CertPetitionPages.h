#pragma once
// The six pages of the certificate request wizard (CWizardDlgCertPetition),
// each a child dialog over the wizard's placeholder; the wizard reads and
// fills their controls. Kept together because each is a line.

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"

// 192: the web account (user 1078, password 1007, confirmation 1008).
class CCertPetWeb1 : public CDialogLanguage {
public:
    CCertPetWeb1() : CDialogLanguage(ids::IDD_PET_ACCOUNT) {}
};

// 500, dialog 179: the certificate data in a browser (1065).
class CCertPetWellCome : public CDialogLanguage {
public:
    CCertPetWellCome() : CDialogLanguage(ids::IDD_PET_DATA) {}
};

// 501, dialog 180: the certificate password (1007) and its confirmation (1012).
class CCertPetPassword : public CDialogLanguage {
public:
    CCertPetPassword() : CDialogLanguage(ids::IDD_PET_KEY_PASSWORD) {}
};

// 193: three security questions (1007, 1013, 1015) and answers (1008, 1014, 1016).
class CCertPetWeb2 : public CDialogLanguage {
public:
    CCertPetWeb2() : CDialogLanguage(ids::IDD_PET_QUESTIONS) {}
};

// 503, dialog 181: the authority refused or could not be reached.
class CCertPetErrorSrv : public CDialogLanguage {
public:
    CCertPetErrorSrv() : CDialogLanguage(ids::IDD_PET_SERVER_ERROR) {}
};

// 504, dialog 182: done.
class CCertPetEnd : public CDialogLanguage {
public:
    CCertPetEnd() : CDialogLanguage(ids::IDD_PET_END) {}

protected:
    // 1227's text by string 2285 (PageTexts.h).
    void OnShowWindow(bool shown) override;
};
