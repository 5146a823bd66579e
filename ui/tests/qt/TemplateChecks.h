#pragma once
// Checks of a dialog shown under the Qt backend against its template, as a
// person with a keyboard or a screen reader meets it: the keyboard walks the
// controls in the template's order, a window that opens takes the keyboard at
// its first control (or the part of it that takes keys: a browser's view, a
// tab bar), every control a person can reach has a name a screen reader
// says, no two "&" mnemonics share a letter, and no text needs more room
// than its control gives it. Each visible control is also handed to the
// caller's own check (its language's texts).

#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/QtText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ui::testing {

// A text a translation must give (it has letters; digits and signs need none).
inline bool HasLetters(const std::string& text) {
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80)
            return true;
    return false;
}

inline bool Reachable(QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

inline QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// The room a button-like control's text needs, as the style lays it out.
inline int NeededWidth(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QFontMetrics metrics(button->font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    QStyle::ContentsType type = QStyle::CT_PushButton;
    if (qobject_cast<QCheckBox*>(button))
        type = QStyle::CT_CheckBox;
    else if (qobject_cast<QRadioButton*>(button))
        type = QStyle::CT_RadioButton;
    const QSize needed = button->style()->sizeFromContents(type, &option, text, button);
    // Push buttons' own margins are generous; what must fit is the text and its frame.
    return type == QStyle::CT_PushButton ? text.width() + 8 : needed.width();
}

// dialog: created and shown. eachVisible: the caller's check of a visible
// control (called inside the control's trace).
inline void CheckShownDialog(qt::QtBackend& backend, Dialog& dialog, const DialogTemplate& tmpl,
                             const std::function<void(const ControlTemplate&)>& eachVisible) {
    QApplication::processEvents();
    qt::DialogWindow* window = backend.WindowOf(dialog);
    ASSERT_NE(window, nullptr);

    // The keyboard's order is the template's.
    std::vector<QWidget*> inTemplateOrder;
    std::set<QWidget*> seen;
    for (const ControlTemplate& item : tmpl.items) {
        QWidget* widget = backend.WidgetOf(dialog, item.id);
        if (widget && Reachable(widget) && seen.insert(widget).second)
            inTemplateOrder.push_back(widget);
    }
    std::vector<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->parentWidget() == window && Reachable(w) && seen.count(w))
            chain.push_back(w);
    EXPECT_EQ(chain, inTemplateOrder) << "tab order";

    window->activateWindow();
    QApplication::processEvents();
    if (!inTemplateOrder.empty()) {
        QWidget* first = inTemplateOrder.front();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && (focused == first || first->isAncestorOf(focused)))
            << "first focus on " << (focused ? focused->metaObject()->className() : "nothing")
            << " instead of " << first->metaObject()->className();
    }

    std::map<QChar, std::string> mnemonics;
    for (const ControlTemplate& item : tmpl.items) {
        QWidget* widget = backend.WidgetOf(dialog, item.id);
        if (!widget || !widget->isVisible())
            continue;
        const std::string shown = dialog.Text(item.id);
        SCOPED_TRACE("control " + std::to_string(item.id) + " \"" + shown + "\"");
        if (Reachable(widget)) {
            EXPECT_FALSE(AccessibleName(widget).isEmpty()) << "no accessible name";
        }

        // One "&" letter per dialog.
        for (size_t at = shown.find('&'); at != std::string::npos && at + 1 < shown.size();
             at = shown.find('&', at + 2)) {
            if (shown[at + 1] == '&')
                continue;
            const QChar key = qt::ToQt(shown.substr(at + 1, 1)).toLower().front();
            const auto [other, fresh] = mnemonics.emplace(key, shown);
            EXPECT_TRUE(fresh) << "mnemonic shared with \"" << other->second << "\"";
        }

        eachVisible(item);

        // The text has the room it needs.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty()) {
                EXPECT_LE(NeededWidth(button), button->width()) << "text cut";
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16,
                      group->width())
                << "title cut";
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().isEmpty() && label->wordWrap()) {
                const QRect needed = QFontMetrics(label->font())
                                         .boundingRect(QRect(0, 0, label->width(), 100000),
                                                       Qt::TextWordWrap, label->text());
                EXPECT_LE(needed.height(), label->height()) << "text cut";
            }
        }
    }
}

} // namespace ui::testing
