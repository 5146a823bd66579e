#pragma once
// CFrameFirmaPDF (page 223 of the configuration dialog): the PDF signing
// choice FIRMAPDF/ACCION, 0 non-qualified (1108), 1 qualified (1109), 2 ask
// every time (1111, hidden), with the PDF signing notice (raw data 304) in
// 1127. The visible choices are disabled: the notice explains them.

#include "app/language/CDialogLanguage.h"

class CFrameFirmaPDF : public CDialogLanguage {
public:
    CFrameFirmaPDF();

    // Checks the radio of the action (1 -> 1109, 2 -> 1111, else 1108).
    void SetAction(int action);
    int Action() const { return m_action; }

protected:
    void OnInitDialog() override;

private:
    int m_action = 0;
};
