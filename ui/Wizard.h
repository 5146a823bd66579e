#pragma once
// The base of the wizards: pages shown one at a time over a placeholder of
// the wizard's frame, a bounded page history that "<< Anterior" walks back,
// and the "Siguiente >>" / "<< Anterior" buttons.
//
// Each wizard keeps its own rules by overriding:
//   StartPage()      the page shown first (and history[0]);
//   Step(page)       what "Siguiente >>" does on that page: a plain decision
//                    from the wizard's record and the page's controls,
//                    returned as a WizardStep (move on, stay refused, show a
//                    page in place of this one, start again, or finish);
//   OnShowPage(page) the page's own button states and texts, after the
//                    base's defaults (both buttons' texts, "Siguiente >>"
//                    enabled, "<< Anterior" enabled when there is a page to
//                    go back to);
//   OnBackFromFirstPage(), OnTimeout(page)  when the defaults (leave with
//                    Cancel, noting it; cancel on time-out) do not fit.
// A refused step keeps its page and its history; the step itself shows
// whatever message explains the refusal.
//
// Pages are dialogs the wizard owns, added before the window is created and
// created hidden over the placeholder when it is; page identifiers are the
// wizard's own numbers (dialog numbers, or step values).

#include "ui/Dialog.h"
#include "ui/DialogResult.h"
#include "ui/PageHistory.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ui {

struct WizardStep {
    enum class Kind { Advance, Stay, Replace, Restart, Finish };
    Kind kind = Kind::Stay;
    int page = 0;
    int result = kIdOk;

    static WizardStep To(int page) { return {Kind::Advance, page}; }
    static WizardStep Stay() { return {Kind::Stay, 0}; }
    // Shows page in place of the current history entry (a step that stays
    // on its page and shows it again, or swaps it for another).
    static WizardStep Again(int page) { return {Kind::Replace, page}; }
    // Forgets the history; page becomes its first entry.
    static WizardStep Restart(int page) { return {Kind::Restart, page}; }
    static WizardStep Finish(int result = kIdOk) { return {Kind::Finish, 0, result}; }
};

struct WizardLayout {
    int frame = 0;        // placeholder whose rectangle receives the pages
    int next = 0;         // "Siguiente >>"
    int back = 0;         // "<< Anterior"
    std::string nextText; // set on every page shown; empty: left as it is
    std::string backText; //   likewise
    std::size_t historyBound = PageHistory::kDefaultBound;
    int timeoutMs = 0; // 0: no time-out
    int timerId = 1;
};

class Wizard : public Dialog {
public:
    Wizard(DialogTemplate frame, WizardLayout layout);

    int CurrentPage() const { return m_history.Current(); }
    Dialog* Page(int page);
    const PageHistory& History() const { return m_history; }
    bool LeftFromFirstPage() const { return m_leftFromFirst; }
    const WizardLayout& Layout() const { return m_layout; }

    // What the buttons do (also for tests and for wizards that move by code).
    void Next();
    void Back();
    void Apply(const WizardStep& step);

protected:
    Dialog& AddPage(int page, std::unique_ptr<Dialog> dialog);
    template <typename P, typename... Args> P& AddPage(int page, Args&&... args) {
        return static_cast<P&>(AddPage(page, std::make_unique<P>(std::forward<Args>(args)...)));
    }

    virtual int StartPage() const = 0;
    virtual WizardStep Step(int page) = 0;
    virtual void OnShowPage(int /*page*/) {}
    virtual void OnWizardInit() {}
    virtual void OnBackFromFirstPage();
    virtual void OnTimeout(int page);

    // Shows page (hiding the others) with the button defaults and
    // OnShowPage; the history is not touched.
    void ShowPage(int page);

    void OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    WizardLayout m_layout;
    std::map<int, std::unique_ptr<Dialog>> m_pages;
    PageHistory m_history;
    bool m_leftFromFirst = false;
};

} // namespace ui
