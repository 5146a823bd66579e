/*
 * Fills the list dialog with entries coloured green when usable and red otherwise. The choose
 * button or a double click ends it with OK and the selected index, while Close ends it with cancel
 * and no choice.
 */
#include "ui/tests/samples/SampleColorList.h"

#include "ui/MessageBox.h"
#include "ui/tests/samples/SampleResources.h"

namespace ui::samples {

SampleColorList::SampleColorList(const ResourceSet& resources, std::vector<ColoredEntry> entries)
    : Dialog(SampleTemplate(resources, kListDialog)), m_resources(resources),
      m_entries(std::move(entries)) {
    On(kChooseButton, Notify::Click, [this] { Choose(); });
    On(kColorList, Notify::DoubleClick, [this] { Choose(); });
    On(kCloseButton, Notify::Click, [this] {
        m_chosen = -1;
        EndDialog(kIdCancel);
    });
}

void SampleColorList::OnInitDialog() {
    m_chosen = -1;
    for (const auto& entry : m_entries) {
        const Color color = entry.usable ? kUsable : kUnusable;
        AddItem(kColorList, entry.text, color.Packed(), color);
    }
    // An empty list gets no selection, so Choose then finds a negative index and returns without
    // ending the dialog.
    if (ItemCount(kColorList) > 0)
        SetSelection(kColorList, 0);
}

void SampleColorList::Choose() {
    const int index = Selection(kColorList);
    if (index < 0)
        return;
    // The item's own colour, not m_entries, decides whether it may be chosen; a red one shows
    // string 603 and keeps the dialog open.
    if (ItemColor(kColorList, index) == kUnusable) {
        ShowMessageBox(this, SampleString(m_resources, 603), MessageButtons::Ok,
                       MessageIcon::Error);
        return;
    }
    m_chosen = index;
    EndDialog(kIdOk);
}

} // namespace ui::samples
