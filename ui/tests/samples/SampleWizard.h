#pragma once
// A wizard of three pages (child dialogs 501-503) shown one at a time over
// the placeholder frame 1069 of dialog 500, on the wizard base as the
// program's wizards are built. "Siguiente >>" checks the page and refuses
// with a message; "<< Anterior" steps back or, on the first page, leaves;
// Cancel asks first; a timer cancels the wizard unless it has reached the
// last page.

#include "ui/ResourceSet.h"
#include "ui/Wizard.h"
#include "ui/tests/samples/SampleIds.h"

#include <string>

namespace ui::samples {

constexpr int kWizardDialog = ids::IDD_SAMPLE_WIZARD;
constexpr int kWizardFrame = ids::IDC_WIZARD_FRAME;
constexpr int kWizardBack = ids::IDC_WIZARD_BACK;
constexpr int kWizardNext = ids::IDC_WIZARD_NEXT;
constexpr int kWizardTimer = 1;
constexpr int kWizardTimeoutMs = 180000;
constexpr int kNameEdit = ids::IDC_NAME;
constexpr int kPostcodeEdit = ids::IDC_POSTCODE;
constexpr int kEnvelopedRadio = ids::IDC_ENVELOPED;
constexpr int kDetachedRadio = ids::IDC_DETACHED;
constexpr int kMailCheck = ids::IDC_MAIL;
constexpr int kSummaryLabel = ids::IDC_SUMMARY;
constexpr int kSummaryProgress = ids::IDC_SUMMARY_PROGRESS;

// The page's refusal: the number of the message to show, 0 when the page is complete.
int CheckNamePage(const std::string& name, const std::string& postcode);

class SampleWizard : public Wizard {
public:
    explicit SampleWizard(const ResourceSet& resources);

    std::string Summary() const { return m_summary; }

protected:
    int StartPage() const override { return ids::IDD_SAMPLE_NAME_PAGE; }
    WizardStep Step(int page) override;
    void OnShowPage(int page) override;
    void OnWizardInit() override;
    void OnTimeout(int page) override;
    void OnCancel() override;

private:
    const ResourceSet& m_resources;
    std::string m_summary;
};

} // namespace ui::samples
