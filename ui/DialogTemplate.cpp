/*
 * Looks up a control template by number, scanning items in written order.
 */
#include "ui/DialogTemplate.h"

namespace ui {

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const auto& item : items)
        if (item.id == controlId)
            return &item;
    return nullptr;
}

} // namespace ui
