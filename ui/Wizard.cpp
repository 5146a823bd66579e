/*
 * Drives a paged dialog whose pages, registered with AddPage, are all created hidden over the
 * frame placeholder when the window initialises, while a PageHistory decides which one is visible.
 * The Next button asks the derived Step for a WizardStep, and Apply turns it into a history change
 * followed by ShowPage. Back walks the history, or calls OnBackFromFirstPage when there is nothing
 * behind. ShowPage sets the button defaults before OnShowPage, so a derived wizard's settings win.
 * An optional timer ends the dialog through OnTimeout.
 */
#include "ui/Wizard.h"

namespace ui {

Wizard::Wizard(DialogTemplate frame, WizardLayout layout)
    : Dialog(std::move(frame)), m_layout(std::move(layout)), m_history(m_layout.historyBound) {
    On(m_layout.next, Notify::Click, [this] { Next(); });
    On(m_layout.back, Notify::Click, [this] { Back(); });
}

Dialog& Wizard::AddPage(int page, std::unique_ptr<Dialog> dialog) {
    // operator[] creates the slot on first use, so adding a second dialog under the same number
    // destroys the earlier one.
    auto& slot = m_pages[page];
    slot = std::move(dialog);
    return *slot;
}

Dialog* Wizard::Page(int page) {
    auto found = m_pages.find(page);
    return found == m_pages.end() ? nullptr : found->second.get();
}

void Wizard::OnInitDialog() {
    // Cleared on every initialisation, so a second run of the same wizard does not report a leave
    // from the first run.
    m_leftFromFirst = false;
    for (auto& [number, page] : m_pages)
        (void)page->CreateChild(*this, m_layout.frame);
    // Runs after every page exists and before StartPage is asked, so it can fill page controls and
    // influence the start page.
    OnWizardInit();
    m_history.Start(StartPage());
    ShowPage(m_history.Current());
    if (m_layout.timeoutMs > 0)
        SetTimer(m_layout.timerId, m_layout.timeoutMs);
}

void Wizard::ShowPage(int page) {
    for (auto& [number, dialog] : m_pages)
        dialog->ShowWindow(false);
    if (!m_layout.nextText.empty())
        SetText(m_layout.next, m_layout.nextText);
    if (!m_layout.backText.empty())
        SetText(m_layout.back, m_layout.backText);
    EnableControl(m_layout.next, true);
    EnableControl(m_layout.back, m_history.HasPrevious());
    if (Dialog* shown = Page(page))
        shown->ShowWindow(true);
    OnShowPage(page);
}

void Wizard::Apply(const WizardStep& step) {
    switch (step.kind) {
    case WizardStep::Kind::Stay:
        return;
    // Stay and Finish return without ShowPage, so a refused step keeps the page's controls as the
    // user left them.
    case WizardStep::Kind::Advance:
        m_history.Advance(step.page);
        break;
    case WizardStep::Kind::Replace:
        m_history.Replace(step.page);
        break;
    case WizardStep::Kind::Restart:
        m_history.Start(step.page);
        break;
    case WizardStep::Kind::Finish:
        EndDialog(step.result);
        return;
    }
    ShowPage(m_history.Current());
}

void Wizard::Next() {
    Apply(Step(CurrentPage()));
}

void Wizard::Back() {
    if (!m_history.Back()) {
        OnBackFromFirstPage();
        return;
    }
    ShowPage(m_history.Current());
}

void Wizard::OnBackFromFirstPage() {
    m_leftFromFirst = true;
    EndDialog(kIdCancel);
}

void Wizard::OnTimeout(int /*page*/) {
    EndDialog(kIdCancel);
}

void Wizard::OnTimer(int timerId) {
    // Other timers of a derived wizard pass through untouched; only the layout's id counts, and
    // only while a time-out is set.
    if (m_layout.timeoutMs > 0 && timerId == m_layout.timerId)
        OnTimeout(CurrentPage());
}

} // namespace ui
