/*
 * Step wizard base: the buttons call Next and Back, which ask the derived wizard for the
 * neighbouring step and show it through ShowStep, keeping the current step and the count of
 * forward moves.
 */
#include "app/certificates/StepWizard.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"

StepWizard::StepWizard(int dialogNumber) : CDialogLanguage(dialogNumber) {
    On(ids::IDC_SIGN_NEXT, ui::Notify::Click, [this] { Next(); });
    On(ids::IDC_SIGN_BACK, ui::Notify::Click, [this] { Back(); });
}

ui::Dialog* StepWizard::PageOf(int step) {
    auto found = m_pages.find(step);
    return found == m_pages.end() ? nullptr : found->second.get();
}

void StepWizard::OnInitDialog() {
    // Every page is made up front as a child on the frame; ShowStep decides which one is visible.
    for (auto& [step, page] : m_pages)
        (void)page->CreateChild(*this, ids::IDC_SIGN_FRAME);
    BringToForeground();
    m_step = 0;
    m_count = 0;
    OnStepWizardInit();
    ShowStep(m_step);
}

void StepWizard::ShowStep(int step) {
    // The old page must be hidden before m_step changes, since afterwards PageOf(m_step) names the
    // new step.
    if (ui::Dialog* current = PageOf(m_step))
        current->ShowWindow(false);
    m_step = step;
    SetText(ids::IDC_SIGN_NEXT, LangString(ids::IDS_NEXT));
    SetText(ids::IDC_SIGN_BACK, LangString(ids::IDS_BACK));
    EnableControl(ids::IDC_SIGN_NEXT, true);
    EnableControl(ids::IDC_SIGN_BACK, m_count != 0);
    // The buttons are set before OnShowStep, so ShowFinalButtons or ShowFailedButtons called from
    // it take precedence.
    OnShowStep(step);
    if (ui::Dialog* page = PageOf(step))
        page->ShowWindow(true);
}

void StepWizard::Next() {
    const int next = NextStep(m_step);
    // HasEnded catches a NextStep that ended the dialog, so no step is shown after it.
    if (next == m_step || HasEnded())
        return;
    ++m_count;
    ShowStep(next);
}

void StepWizard::Back() {
    const int previous = PreviousStep(m_step);
    if (previous == m_step)
        return;
    --m_count;
    ShowStep(previous);
}

void StepWizard::ShowFinalButtons() {
    EnableControl(ids::IDC_SIGN_BACK, false);
    SetText(ids::IDC_SIGN_NEXT, LangString(ids::IDS_FINISH));
}

void StepWizard::ShowFailedButtons() {
    EnableControl(ids::IDC_SIGN_NEXT, false);
}
