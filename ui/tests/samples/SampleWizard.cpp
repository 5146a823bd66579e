/*
 * Builds a sample three-page wizard on the Wizard base. The constructor gives the base a frame
 * layout and adds the name, kind and summary pages in that order. The base then calls Step with
 * the current page to choose the next one. OnShowPage, OnTimeout and OnCancel adjust the buttons
 * and end the dialog. m_summary is the only state the methods share: Step writes it when leaving
 * the kind page, and Summary() reads it. CheckNamePage is a free function, so its rules can be
 * checked without a window.
 */
#include "ui/tests/samples/SampleWizard.h"

#include "ui/MessageBox.h"
#include "ui/tests/samples/SampleResources.h"

#include <cstdio>

namespace ui::samples {

using namespace ids;

// Returns the message id of the first rule that fails, and the name is checked first: an empty
// name with postcode "123" gives IDS_NAME_MISSING. The postcode may be empty, but "1234" gives
// IDS_POSTCODE_FIVE_DIGITS. Only its length is checked, so "abcde" passes.
int CheckNamePage(const std::string& name, const std::string& postcode) {
    if (name.empty())
        return IDS_NAME_MISSING;
    if (!postcode.empty() && postcode.size() != 5)
        return IDS_POSTCODE_FIVE_DIGITS;
    return 0;
}

namespace {

WizardLayout SampleLayout(const ResourceSet& resources) {
    WizardLayout layout;
    layout.frame = IDC_WIZARD_FRAME;
    layout.next = IDC_WIZARD_NEXT;
    layout.back = IDC_WIZARD_BACK;
    layout.nextText = SampleString(resources, IDS_NEXT);
    layout.backText = SampleString(resources, IDS_BACK);
    layout.timeoutMs = kWizardTimeoutMs;
    layout.timerId = kWizardTimer;
    return layout;
}

} // namespace

SampleWizard::SampleWizard(const ResourceSet& resources)
    : Wizard(SampleTemplate(resources, IDD_SAMPLE_WIZARD), SampleLayout(resources)),
      m_resources(resources) {
    // The pages are added in this order: name, kind, summary.
    for (int id : {IDD_SAMPLE_NAME_PAGE, IDD_SAMPLE_KIND_PAGE, IDD_SAMPLE_SUMMARY_PAGE})
        AddPage<Dialog>(id, SampleTemplate(resources, id));
}

void SampleWizard::OnWizardInit() {
    // The enveloped radio is checked at start, and Step reads only IDC_DETACHED, so an unchanged
    // page yields "con el documento".
    Page(IDD_SAMPLE_KIND_PAGE)->CheckRadio(IDC_ENVELOPED);
}

void SampleWizard::OnShowPage(int page) {
    // This wizard lets "<< Anterior" leave from its first page too.
    EnableControl(IDC_WIZARD_BACK, true);
    // Only the summary page relabels Next with the finish text.
    if (page == IDD_SAMPLE_SUMMARY_PAGE)
        SetText(IDC_WIZARD_NEXT, SampleString(m_resources, IDS_FINISH));
    if (page == IDD_SAMPLE_NAME_PAGE)
        Page(page)->SetFocus(IDC_NAME);
}

WizardStep SampleWizard::Step(int page) {
    Dialog& names = *Page(IDD_SAMPLE_NAME_PAGE);
    switch (page) {
    case IDD_SAMPLE_NAME_PAGE:
        // A nonzero id shows a warning and keeps the user on the name page.
        if (int message = CheckNamePage(names.Text(IDC_NAME), names.Text(IDC_POSTCODE))) {
            ShowMessageBox(this, SampleString(m_resources, message), MessageButtons::Ok,
                           MessageIcon::Warning);
            return WizardStep::Stay();
        }
        return WizardStep::To(IDD_SAMPLE_KIND_PAGE);
    case IDD_SAMPLE_KIND_PAGE: {
        // The resource format may be absent, and then "%s %s" is used; the name "Ana" with
        // detached checked gives "Ana separada". A resource format must take two strings, name
        // first.
        const std::string* format = m_resources.Data(IDR_SUMMARY_FORMAT);
        const std::string name = names.Text(IDC_NAME);
        const std::string kind =
            Page(IDD_SAMPLE_KIND_PAGE)->IsChecked(IDC_DETACHED) ? "separada" : "con el documento";
        // snprintf cuts the text at 511 characters plus the terminator.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format ? format->c_str() : "%s %s", name.c_str(),
                      kind.c_str());
        // Summary() stays empty until the user has left the kind page at least once.
        m_summary = buffer;
        Dialog& summary = *Page(IDD_SAMPLE_SUMMARY_PAGE);
        summary.SetText(IDC_SUMMARY, m_summary);
        summary.SetPosition(IDC_SUMMARY_PROGRESS, 100);
        return WizardStep::To(IDD_SAMPLE_SUMMARY_PAGE);
    }
    case IDD_SAMPLE_SUMMARY_PAGE:
        return WizardStep::Finish();
    }
    // A page id that no case handles keeps the wizard where it is.
    return WizardStep::Stay();
}

void SampleWizard::OnTimeout(int page) {
    // On the summary page the timer is only stopped, so the wizard stays open. On any other page
    // it ends with cancel, without the question OnCancel asks.
    if (page == IDD_SAMPLE_SUMMARY_PAGE)
        KillTimer(kWizardTimer);
    else
        EndDialog(kIdCancel);
}

void SampleWizard::OnCancel() {
    // Only a Yes answer ends the dialog. No leaves the wizard open.
    if (ShowMessageBox(this, SampleString(m_resources, IDS_CANCEL_QUESTION), MessageButtons::YesNo,
                       MessageIcon::Question) == kIdYes)
        EndDialog(kIdCancel);
}

} // namespace ui::samples
