#pragma once
// A wizard of three pages (child dialogs 501-503) shown one at a time over
// the placeholder frame 1069 of dialog 500, as the program's wizards are
// built. "Siguiente >>" checks the page and refuses with a message; "<<
// Anterior" steps back or, on the first page, leaves; Cancel asks first; a
// timer cancels the wizard unless it has reached the last page.

#include "ui/Dialog.h"
#include "ui/ResourceSet.h"

#include <deque>
#include <string>
#include <vector>

namespace ui::samples {

constexpr int kWizardDialog = 500;
constexpr int kWizardFrame = 1069;
constexpr int kWizardBack = 294;
constexpr int kWizardNext = 293;
constexpr int kWizardTimer = 1;
constexpr int kWizardTimeoutMs = 180000;
constexpr int kNameEdit = 1101;
constexpr int kPostcodeEdit = 1102;
constexpr int kEnvelopedRadio = 1201;
constexpr int kDetachedRadio = 1202;
constexpr int kMailCheck = 1203;
constexpr int kSummaryLabel = 1301;
constexpr int kSummaryProgress = 1302;

// The page's refusal: the number of the message to show, 0 when the page is complete.
int CheckNamePage(const std::string& name, const std::string& postcode);

class SampleWizard : public Dialog {
public:
    explicit SampleWizard(const ResourceSet& resources);

    int CurrentPage() const {
        return m_history.empty() ? 0 : m_history.back();
    } // page dialog number
    Dialog& Page(int index) { return m_pages[index]; }
    bool LeftFromFirstPage() const { return m_leftFromFirst; }
    std::string Summary() const { return m_summary; }

protected:
    void OnInitDialog() override;
    void OnTimer(int timerId) override;
    void OnCancel() override;

private:
    void ShowPage(int dialogId);
    void Next();
    void Back();

    const ResourceSet& m_resources;
    std::deque<Dialog> m_pages; // a deque: dialogs do not move
    std::vector<int> m_history;
    bool m_leftFromFirst = false;
    std::string m_summary;
};

} // namespace ui::samples
