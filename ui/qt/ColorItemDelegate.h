#pragma once
// Draws the items of an owner-drawn list as the program's coloured list
// does: a selected item on light grey (233, 233, 233), the item's own colour
// for its text when it has one (else the system's colours for selected,
// disabled and normal text), single-line and vertically centred, and the
// focus rectangle on the item that has the focus.

#include <QStyledItemDelegate>

namespace ui::qt {

class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace ui::qt
