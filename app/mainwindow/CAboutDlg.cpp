/*
 * Sets up the about box's colour-backed texts, binds them to the dialog once its window exists,
 * and unbinds them when it is destroyed. The file version is written again each time the box is
 * shown. Colours set in the constructor are only stored, because no dialog is attached yet;
 * OnInitDialog attaches the controls and they paint then.
 */
#include "app/mainwindow/CAboutDlg.h"

#include "app/language/CorvaneIds.h"
#include "app/mainwindow/ProgramVersion.h"

namespace {

constexpr ui::Color kWhite{255, 255, 255};

} // namespace

CAboutDlg::CAboutDlg() : CDialogLanguage(ids::IDD_ABOUTBOX) {
    // The eight texts, and the panel behind them.
    const int texts[] = {
        ids::IDC_ABOUT_NAME,         ids::IDC_ABOUT_VERSION, ids::IDC_ABOUT_PURPOSE,
        ids::IDC_ABOUT_CERTIFICATES, ids::IDC_ABOUT_FORMATS, ids::IDC_ABOUT_ENGINE,
        ids::IDC_ABOUT_COPYRIGHT,    ids::IDC_ABOUT_RIGHTS,  ids::IDC_ABOUT_PANEL};
    int timer = 1;
    // Timer ids count up from 1, so each control has its own id and a timer event can match at
    // most one of them.
    for (int id : texts) {
        m_texts.emplace_back(id, timer++);
        m_texts.back().SetBackgroundColour(kWhite);
    }
}

void CAboutDlg::OnInitDialog() {
    for (auto& text : m_texts)
        text.Attach(*this);
}

void CAboutDlg::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown)
        SetText(ids::IDC_ABOUT_VERSION, ProgramFileVersion());
}

void CAboutDlg::OnDestroy() {
    for (auto& text : m_texts)
        text.Detach();
}
