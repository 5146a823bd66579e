#pragma once
// CActionsDlg (dialog 147, "Acción a realizar"): what to do with a signed
// file, "Verificar documento" (1001, chosen when it opens) or "Añadir firma"
// (1002). DoModal gives OK or Cancel; Choice() what was chosen on OK.

#include "app/language/CDialogLanguage.h"

class CActionsDlg : public CDialogLanguage {
public:
    enum class Action { Verify, AddSignature };

    CActionsDlg();
    Action Choice() const { return m_choice; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    Action m_choice = Action::Verify;
};
