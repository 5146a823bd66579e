/*
 * Keeps items in the order they were appended and finds them by command number with a linear scan,
 * so SetText, Enable and Find only reach the first item with a given number. Track hands the menu
 * to the owner's backend, or to CurrentBackend when the owner has none.
 */
#include "ui/PopupMenu.h"

#include "ui/Backend.h"

namespace ui {

void PopupMenu::Append(int command, std::string text) {
    m_items.push_back(MenuItem{command, std::move(text), true});
}

bool PopupMenu::SetText(int command, std::string text) {
    for (auto& item : m_items)
        if (item.command == command) {
            item.text = std::move(text);
            return true;
        }
    return false;
}

bool PopupMenu::Enable(int command, bool enabled) {
    for (auto& item : m_items)
        if (item.command == command) {
            item.enabled = enabled;
            return true;
        }
    return false;
}

const MenuItem* PopupMenu::Find(int command) const {
    for (const auto& item : m_items)
        if (item.command == command)
            return &item;
    return nullptr;
}

int PopupMenu::Track(Dialog& owner, int anchorControlId) const {
    Backend* backend = owner.WindowBackend() ? owner.WindowBackend() : CurrentBackend();
    // With no backend or no items, 0 comes back, the same as a menu closed without a choice.
    if (!backend || m_items.empty())
        return 0;
    return backend->TrackPopupMenu(owner, *this, anchorControlId);
}

} // namespace ui
