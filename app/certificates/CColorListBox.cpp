/*
 * Adds list items whose data is the packed colour, and reads that data back as a colour. A packed
 * value of 0 goes in as having no colour of its own.
 */
#include "app/certificates/CColorListBox.h"

#include <optional>

int CColorListBox::AddItem(int index, std::string text, ui::Color color, std::string description) {
    const std::uint32_t packed = color.Packed();
    // Data 0 means "no colour of its own": the system's colours draw it.
    const std::optional<ui::Color> own = packed != 0 ? std::optional(color) : std::nullopt;
    const int at = m_dialog.InsertItem(m_id, index, std::move(text), packed, own);
    // A description is attached only when the insert gave a valid index.
    if (at >= 0 && !description.empty())
        m_dialog.SetItemDescription(m_id, at, std::move(description));
    return at;
}

ui::Color CColorListBox::ItemColor(int index) const {
    return ui::Color::FromPacked(static_cast<std::uint32_t>(m_dialog.ItemData(m_id, index)));
}
