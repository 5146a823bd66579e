/*
 * Paints each item of a list itself: a background chosen by selection, text in the item's own
 * foreground colour or in a palette colour, and a focus frame. sizeHint keeps the base delegate's
 * width but sets its own row height.
 */
#include "ui/qt/ColorItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace ui::qt {

void ColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // An invalid index has no data to draw, so the row is left unpainted.
    if (!index.isValid())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    painter->save();
    // The selected background is a fixed light grey rather than the palette's highlight, so an
    // item's own text colour stays readable on it.
    painter->fillRect(option.rect,
                      selected ? QColor(233, 233, 233) : option.palette.color(QPalette::Base));
    // A colour stored on the item takes precedence over selection and the disabled state, so a
    // coloured item keeps its colour when it is selected or disabled.
    const QVariant own = index.data(Qt::ForegroundRole);
    QColor text;
    if (own.isValid())
        text = own.value<QBrush>().color();
    else if (!enabled)
        text = option.palette.color(QPalette::Disabled, QPalette::Text);
    else
        text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(text);
    painter->setFont(option.font);
    // Two pixels of padding on each side keep the text off the item's edges, and TextSingleLine
    // keeps a line break from adding a second line.
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(area,
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.state = option.state;
        // The frame's background matches the fill above, so the style can choose a frame colour
        // that shows against it.
        focus.backgroundColor =
            selected ? QColor(233, 233, 233) : option.palette.color(QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                             option.widget);
    }
    painter->restore();
}

QSize ColorItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The width comes from the base delegate and the height from the font. For example, a font 16
    // pixels high gives 16, and one 11 pixels high is raised to 13.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height of a menu check mark, as the original fixed item height.
    size.setHeight(std::max(13, option.fontMetrics.height()));
    return size;
}

} // namespace ui::qt
