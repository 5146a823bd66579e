#pragma once
// A popup menu of command numbers and texts, opened below a control of a
// dialog. Track returns the chosen command, or 0 when the menu was closed
// without a choice; the backend records it and takes a queued next answer
// first (Backend::SetNextMenuCommand).

#include <string>
#include <vector>

namespace ui {

class Dialog;

struct MenuItem {
    int command = 0;
    std::string text;
    bool enabled = true;
};

class PopupMenu {
public:
    void Append(int command, std::string text);
    bool SetText(int command, std::string text);
    bool Enable(int command, bool enabled);
    const MenuItem* Find(int command) const;
    void Clear() { m_items.clear(); }
    bool Empty() const { return m_items.empty(); }
    const std::vector<MenuItem>& Items() const { return m_items; }

    int Track(Dialog& owner, int anchorControlId) const;

private:
    std::vector<MenuItem> m_items;
};

} // namespace ui
