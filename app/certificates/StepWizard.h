#pragma once
// The base of the renewal wizards: one page per step, placed on the
// rectangle of group box 1069, with a step count of the forward moves not
// undone ("<< Anterior" is enabled exactly when it is not 0). Unlike
// ui::Wizard there is no page history: each wizard says which step follows
// and which one precedes a step.
//   Next():  NextStep(step); a different step counts one up and is shown.
//   Back():  PreviousStep(step); a different step counts one down and is shown.
// Showing a step hides the current page, sets "Siguiente >>" (293) and
// "<< Anterior" (294) to strings 244 and 245, enables 293, enables 294 by
// the count, runs OnShowStep and shows the step's page.

#include "app/language/CDialogLanguage.h"

#include <map>
#include <memory>
#include <utility>

class StepWizard : public CDialogLanguage {
public:
    explicit StepWizard(int dialogNumber);

    int CurrentStep() const { return m_step; }
    int StepCount() const { return m_count; }
    ui::Dialog* PageOf(int step);

    void Next();
    void Back();

protected:
    template <typename P, typename... Args> P& AddStepPage(int step, Args&&... args) {
        auto& slot = m_pages[step];
        slot = std::make_unique<P>(std::forward<Args>(args)...);
        return static_cast<P&>(*slot);
    }

    // The step after step ("Siguiente >>"); step itself keeps it. A wizard
    // that ends here calls EndDialog and returns step.
    virtual int NextStep(int step) = 0;
    virtual int PreviousStep(int step) = 0;
    virtual void OnShowStep(int /*step*/) {}
    // After the pages are made, before the first step is shown.
    virtual void OnStepWizardInit() {}

    void ShowStep(int step);
    void OnInitDialog() override;
    // From OnShowStep: the final step (no way back, "Siguiente >>" says
    // string 246 "Finalizar"), and a step that ends in failure (nothing follows).
    void ShowFinalButtons();
    void ShowFailedButtons();

private:
    std::map<int, std::unique_ptr<ui::Dialog>> m_pages;
    int m_step = 0;
    int m_count = 0;
};
