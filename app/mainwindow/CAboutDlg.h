#pragma once
// CAboutDlg (dialog 100): the program's name and texts on a white panel
// (CColorCtrl backgrounds) and, in control 1245, the program's file version.

#include "app/language/CDialogLanguage.h"
#include "app/mainwindow/CColorCtrl.h"

#include <vector>

class CAboutDlg : public CDialogLanguage {
public:
    CAboutDlg();

protected:
    void OnInitDialog() override;
    void OnShowWindow(bool shown) override;
    void OnDestroy() override;

private:
    std::vector<CColorCtrl> m_texts;
};
