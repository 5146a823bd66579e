#include "ui/tests/samples/SampleWizard.h"

#include "ui/MessageBox.h"
#include "ui/tests/samples/SampleResources.h"

#include <cstdio>

namespace ui::samples {

int CheckNamePage(const std::string& name, const std::string& postcode) {
    if (name.empty())
        return 600;
    if (!postcode.empty() && postcode.size() != 5)
        return 602;
    return 0;
}

SampleWizard::SampleWizard(const ResourceSet& resources)
    : Dialog(SampleTemplate(resources, kWizardDialog)), m_resources(resources) {
    for (int id : {501, 502, 503})
        m_pages.emplace_back(SampleTemplate(resources, id));
    On(kWizardNext, Notify::Click, [this] { Next(); });
    On(kWizardBack, Notify::Click, [this] { Back(); });
}

void SampleWizard::OnInitDialog() {
    m_history.clear();
    m_leftFromFirst = false;
    for (auto& page : m_pages)
        (void)page.CreateChild(*this, kWizardFrame);
    m_pages[1].CheckRadio(kEnvelopedRadio);
    ShowPage(501);
    SetTimer(kWizardTimer, kWizardTimeoutMs);
}

void SampleWizard::ShowPage(int dialogId) {
    if (m_history.empty() || m_history.back() != dialogId)
        m_history.push_back(dialogId);
    for (auto& page : m_pages)
        page.ShowWindow(false);
    const bool last = dialogId == 503;
    SetText(kWizardNext, SampleString(m_resources, last ? 246 : 244));
    SetText(kWizardBack, SampleString(m_resources, 245));
    m_pages[dialogId - 501].ShowWindow(true);
    if (dialogId == 501)
        m_pages[0].SetFocus(kNameEdit);
}

void SampleWizard::Next() {
    switch (CurrentPage()) {
    case 501:
        if (int message =
                CheckNamePage(m_pages[0].Text(kNameEdit), m_pages[0].Text(kPostcodeEdit))) {
            ShowMessageBox(this, SampleString(m_resources, message), MessageButtons::Ok,
                           MessageIcon::Warning);
            return;
        }
        ShowPage(502);
        return;
    case 502: {
        const std::string* format = m_resources.Data(700);
        const std::string name = m_pages[0].Text(kNameEdit);
        const std::string kind =
            m_pages[1].IsChecked(kDetachedRadio) ? "separada" : "con el documento";
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format ? format->c_str() : "%s %s", name.c_str(),
                      kind.c_str());
        m_summary = buffer;
        m_pages[2].SetText(kSummaryLabel, m_summary);
        m_pages[2].SetPosition(kSummaryProgress, 100);
        ShowPage(503);
        return;
    }
    case 503:
        EndDialog(kIdOk);
        return;
    }
}

void SampleWizard::Back() {
    if (m_history.size() <= 1) {
        m_leftFromFirst = true;
        EndDialog(kIdCancel);
        return;
    }
    m_history.pop_back();
    ShowPage(m_history.back());
}

void SampleWizard::OnTimer(int timerId) {
    if (timerId != kWizardTimer)
        return;
    if (CurrentPage() == 503)
        KillTimer(kWizardTimer);
    else
        EndDialog(kIdCancel);
}

void SampleWizard::OnCancel() {
    if (ShowMessageBox(this, SampleString(m_resources, 601), MessageButtons::YesNo,
                       MessageIcon::Question) == kIdYes)
        EndDialog(kIdCancel);
}

} // namespace ui::samples
