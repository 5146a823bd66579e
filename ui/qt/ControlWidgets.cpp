// Which widget stands for which kind:
//   button QPushButton, checkbox QCheckBox, radio QRadioButton (the model
//   keeps the groups, so Qt's own exclusivity is off), group QGroupBox,
//   label QLabel, edit QLineEdit or (multi-line) QPlainTextEdit, list
//   QListWidget, combo QComboBox, tab QTabWidget with empty pages (the
//   dialog's pages lie over it), progress QProgressBar, bitmap QLabel with a
//   picture, browser BrowserView (Qt WebEngine), animation a busy QProgressBar,
//   frame QFrame.

#include "ui/qt/ControlWidgets.h"

#include "ui/qt/BrowserView.h"
#include "ui/qt/ColorItemDelegate.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>

namespace ui::qt {

namespace {

// Runs a user action on the live dialog, then shows the model's state on
// the widget again (the handler may have refused or changed it).
template <typename Action> void User(DialogWindow* window, int id, Action action) {
    // A window without a live dialog ignores the user's action, since nothing would handle it.
    Dialog* dialog = window->LiveDialog();
    if (!dialog)
        return;
    action(*dialog);
    // LiveDialog is asked again because the action may have ended the dialog. Resync then rewrites
    // the text, check and selection from the model, which undoes a change that the handler
    // refused.
    if (window->LiveDialog())
        window->Resync(id);
}

// A picture that reports clicks, as a static control with notifications does.
class PictureLabel : public QLabel {
public:
    // The widget keeps the window and the control number so that its mouse events can be routed to
    // that control's handlers.
    PictureLabel(DialogWindow& window, int id) : QLabel(&window), m_window(&window), m_id(id) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // A click counts only when the button is released inside the picture, so pressing and
        // dragging out of it cancels the click, as with a push button.
        if (rect().contains(event->position().toPoint()))
            User(m_window, m_id, [this](Dialog& d) { d.UserClick(m_id); });
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLabel::mouseDoubleClickEvent(event);
        User(m_window, m_id, [this](Dialog& d) { d.UserDoubleClick(m_id); });
    }

private:
    DialogWindow* m_window;
    int m_id;
};

// Builds a QPlainTextEdit for a multi-line template and a QLineEdit otherwise, applies the
// template's read-only, password, length and digit rules, and sends each change to UserEdit with
// the whole text.
QWidget* MakeEdit(DialogWindow& window, const Control& control) {
    const int id = control.id();
    const ControlTemplate& t = control.tmpl;
    if (t.Is(Style::MultiLine)) {
        auto* edit = new QPlainTextEdit(&window);
        edit->setReadOnly(t.Is(Style::ReadOnly));
        // textChanged also fires on setPlainText, so the program's own updates would reach
        // UserEdit if SyncControlWidget did not block the signal.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [w = &window, id, edit] {
            User(w, id, [&](Dialog& d) { d.UserEdit(id, FromQt(edit->toPlainText())); });
        });
        return edit;
    }
    // textEdited fires only for the user's typing, never for setText, so mirroring the model never
    // triggers it.
    auto* edit = new QLineEdit(&window);
    edit->setReadOnly(t.Is(Style::ReadOnly));
    if (t.Is(Style::Password))
        edit->setEchoMode(QLineEdit::Password);
    // A length of zero or less leaves Qt's default limit in place.
    if (t.maxLength > 0)
        edit->setMaxLength(t.maxLength);
    // The validator rejects any character other than 0–9 while the user types. An empty text still
    // passes, because the pattern allows zero digits.
    if (t.Is(Style::Digits))
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [w = &window, id](const QString& text) {
        User(w, id, [&](Dialog& d) { d.UserEdit(id, FromQt(text)); });
    });
    return edit;
}

// Builds a single-selection list. Row changes go to UserSelect, and double-clicks go to
// UserDoubleClick after the clicked row has been made the selection.
QWidget* MakeList(DialogWindow& window, const Control& control) {
    const int id = control.id();
    auto* list = new QListWidget(&window);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false); // the model keeps the order
    // Owner-drawn lists paint through ColorItemDelegate, which uses each item's own foreground
    // colour.
    if (control.tmpl.Is(Style::OwnerDrawn))
        list->setItemDelegate(new ColorItemDelegate(list));
    // The row is -1 when no row is current. Changes made while mirroring the model are blocked, so
    // only the user's moves arrive here.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [w = &window, id](int row) {
        User(w, id, [&](Dialog& d) { d.UserSelect(id, row); });
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [w = &window, id, list](QListWidgetItem* item) {
                         User(w, id, [&](Dialog& d) {
                             // The row is selected first only when it differs from the model's
                             // selection. The handler therefore sees the clicked row selected
                             // before the double-click, without a second selection notice.
                             const int row = list->row(item);
                             if (d.Selection(id) != row)
                                 d.UserSelect(id, row);
                             d.UserDoubleClick(id);
                         });
                     });
    return list;
}

// Builds a checkbox, a radio button or a push button. Each is wired so that a user click goes to
// UserClick.
QWidget* MakeButtonLike(DialogWindow& window, const Control& control) {
    const int id = control.id();
    QAbstractButton* button = nullptr;
    switch (control.kind()) {
    case ControlKind::CheckBox:
        button = new QCheckBox(&window);
        break;
    // With auto-exclusivity off, a click toggles only this radio and can even uncheck a checked
    // one. The Resync after UserClick restores whatever check state the model holds.
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(&window);
        radio->setAutoExclusive(false);
        button = radio;
        break;
    }
    // Any other kind that reaches this point becomes a push button, and it is the default button
    // only when the template marks it as one.
    default: {
        auto* push = new QPushButton(&window);
        push->setDefault(control.tmpl.Is(Style::DefaultButton));
        // With auto-default off, a button that takes the focus does not become the default in
        // place of the template's choice.
        push->setAutoDefault(false);
        button = push;
    }
    }
    // clicked fires for the user's clicks but not for setChecked, so mirroring a check state never
    // calls UserClick.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [w = &window, id] { User(w, id, [&](Dialog& d) { d.UserClick(id); }); });
    return button;
}

// Rebuilds the whole item set of a list, combo or tab control from the model, in the model's
// order. Other kinds are left alone.
void FillItems(QWidget* widget, const Control& control) {
    switch (control.kind()) {
    case ControlKind::ListBox: {
        auto* list = static_cast<QListWidget*>(widget);
        // clear() can move the current row. The caller blocks signals, so that move does not reach
        // UserSelect.
        list->clear();
        for (const auto& item : control.items) {
            auto* row = new QListWidgetItem(ToQt(item.text), list);
            if (item.color)
                row->setForeground(ToQt(*item.color));
            // An item's description is exposed to assistive tools as the row's accessible
            // description.
            if (!item.description.empty())
                row->setData(Qt::AccessibleDescriptionRole, ToQt(item.description));
        }
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(widget);
        combo->clear();
        for (const auto& item : control.items) {
            combo->addItem(ToQt(item.text));
            // count() - 1 is the row just added; for the third item it is 2.
            if (item.color)
                combo->setItemData(combo->count() - 1, ToQt(*item.color), Qt::ForegroundRole);
        }
        break;
    }
    case ControlKind::Tab: {
        auto* tabs = static_cast<QTabWidget*>(widget);
        // Old pages are deleted here because removeTab does not delete the page widget. Each new
        // page is an empty placeholder.
        while (tabs->count() > 0) {
            QWidget* page = tabs->widget(0);
            tabs->removeTab(0);
            delete page;
        }
        for (const auto& item : control.items)
            tabs->addTab(new QWidget, StaticText(item.text));
        break;
    }
    default:
        break;
    }
}

// Moves the widget's current item to the model's selection for lists, combos and tabs. Other kinds
// are not affected.
void SyncSelection(QWidget* widget, const Control& control) {
    switch (control.kind()) {
    case ControlKind::ListBox: {
        auto* list = static_cast<QListWidget*>(widget);
        // A negative selection means that no row is selected: the current row goes to -1 and any
        // highlight is cleared as well.
        if (control.selection < 0) {
            list->setCurrentRow(-1);
            list->clearSelection();
        } else {
            list->setCurrentRow(control.selection);
        }
        break;
    }
    // QComboBox accepts -1 as "no item shown", so the model's value is passed in unchanged,
    // whether or not it is negative.
    case ControlKind::ComboBox:
        static_cast<QComboBox*>(widget)->setCurrentIndex(control.selection);
        break;
    // A negative selection leaves the current tab as it is.
    case ControlKind::Tab:
        if (control.selection >= 0)
            static_cast<QTabWidget*>(widget)->setCurrentIndex(control.selection);
        break;
    default:
        break;
    }
}

// A label names the control it stands before: its buddy keeps the label's
// whole text as accessible name and takes the focus on the label's "&"
// mnemonic. A one-line label too narrow for its text shows it elided (in the
// middle for paths) with the whole text as tooltip and accessible name.
void ShowLabelText(QLabel* label, const std::string& text) {
    const QString whole = StaticText(text);
    if (QWidget* buddy = label->buddy())
        buddy->setAccessibleName(whole);
    label->setAccessibleName(whole);
    const QFontMetrics metrics(label->font());
    // A label shorter than two line spacings counts as one line. With a line spacing of 13 pixels,
    // a label 20 pixels high is one line and a label 26 pixels high is not.
    const bool oneLine = label->height() < 2 * metrics.lineSpacing();
    if (oneLine && metrics.horizontalAdvance(whole) > label->width()) {
        // A slash or backslash marks the text as a path, which is elided in the middle to keep
        // both its start and its file name. Any other text loses its end.
        const Qt::TextElideMode mode =
            whole.contains(u'/') || whole.contains(u'\\') ? Qt::ElideMiddle : Qt::ElideRight;
        label->setText(metrics.elidedText(whole, mode, label->width()));
        label->setToolTip(whole);
        return;
    }
    // The tooltip is cleared so that one left from an earlier, longer text does not linger.
    label->setToolTip(QString());
    // A label with a buddy gets the text as written, keeping the "&" that QLabel turns into a
    // mnemonic. A label without a buddy gets the same StaticText form used for its accessible
    // name.
    label->setText(label->buddy() ? ToQt(text) : whole);
}

// Writes the model's text into the widget of each kind that shows text. Edits are handled
// separately, and other kinds ignore text.
void SyncText(QWidget* widget, const Control& control) {
    const QString text = ToQt(control.text);
    switch (control.kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::Radio:
        static_cast<QAbstractButton*>(widget)->setText(text);
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(widget)->setTitle(text);
        break;
    case ControlKind::Label:
        ShowLabelText(static_cast<QLabel*>(widget), control.text);
        break;
    case ControlKind::Edit:
        if (control.tmpl.Is(Style::MultiLine)) {
            auto* edit = static_cast<QPlainTextEdit*>(widget);
            // The text is set only when it differs, so the cursor and the undo history survive the
            // Resync that follows each keystroke, when the model already holds what the user
            // typed.
            if (edit->toPlainText() != EditText(control.text))
                edit->setPlainText(EditText(control.text));
        } else {
            auto* edit = static_cast<QLineEdit*>(widget);
            if (edit->text() != text)
                edit->setText(text);
        }
        break;
    default:
        break;
    }
}

// Starts from the parent's palette, so when a colour is removed from the model the widget falls
// back to the window's colours instead of keeping the old one.
void SyncColors(QWidget* widget, const Control& control) {
    QPalette palette =
        widget->parentWidget() ? widget->parentWidget()->palette() : widget->palette();
    if (control.textColor) {
        palette.setColor(QPalette::WindowText, ToQt(*control.textColor));
        palette.setColor(QPalette::Text, ToQt(*control.textColor));
    }
    if (control.backgroundColor)
        palette.setColor(QPalette::Window, ToQt(*control.backgroundColor));
    // The background is painted only while a background colour is set; otherwise the parent shows
    // through.
    widget->setAutoFillBackground(control.backgroundColor.has_value());
    widget->setPalette(palette);
}

// When the animation is not playing, a range of 0..1 at value 0 shows an empty, still bar.
void SyncAnimation(QWidget* widget, const Control& control) {
    auto* bar = static_cast<QProgressBar*>(widget);
    bar->setRange(0, control.playing ? 0 : 1); // 0..0 is Qt's endless busy animation
    bar->setValue(0);
}

} // namespace

// Creates the widget for a control as a child of the window, places it on the template's rectangle
// in pixels, and copies the model's whole state onto it before the window is shown.
QWidget* CreateControlWidget(DialogWindow& window, const Control& control) {
    QWidget* widget = nullptr;
    switch (control.kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::Radio:
        widget = MakeButtonLike(window, control);
        break;
    case ControlKind::GroupBox:
        widget = new QGroupBox(&window);
        break;
    case ControlKind::Label: {
        auto* label = new QLabel(&window);
        // Labels wrap and align to the top, so text over several lines reads from the top of the
        // template's rectangle.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Edit:
        widget = MakeEdit(window, control);
        break;
    case ControlKind::ListBox:
        widget = MakeList(window, control);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(&window);
        const int id = control.id();
        // activated fires only when the user chooses an item, even the same one again, and never
        // for setCurrentIndex.
        QObject::connect(combo, &QComboBox::activated, combo, [w = &window, id](int index) {
            User(w, id, [&](Dialog& d) { d.UserSelect(id, index); });
        });
        widget = combo;
        break;
    }
    case ControlKind::Tab: {
        auto* tabs = new QTabWidget(&window);
        const int id = control.id();
        // currentChanged also fires when FillItems adds or removes pages, but those changes happen
        // with signals blocked, so only the user's switches arrive here.
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [w = &window, id](int index) {
            User(w, id, [&](Dialog& d) { d.UserSelect(id, index); });
        });
        widget = tabs;
        break;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(&window);
        bar->setTextVisible(false);
        widget = bar;
        break;
    }
    case ControlKind::Bitmap: {
        auto* label = new PictureLabel(window, control.id());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlKind::Browser:
        // A report is read with the keyboard too (arrows, Page Down), so the
        // browser always takes the focus in its turn.
        widget = new BrowserView(&window);
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    // An animation is shown as a progress bar. SyncAnimation switches it between busy and still.
    case ControlKind::Animation: {
        auto* bar = new QProgressBar(&window);
        bar->setTextVisible(false);
        widget = bar;
        break;
    }
    case ControlKind::Frame: {
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        widget = frame;
        break;
    }
    }
    widget->setGeometry(window.PixelRect(control.tmpl.rect));
    // A tab stop forces strong focus. Without one, the widget keeps its kind's default focus
    // policy, or the strong focus set for the browser.
    widget->setFocusPolicy(control.tmpl.Is(Style::TabStop) ? Qt::StrongFocus
                                                           : widget->focusPolicy());
    SyncWholeControl(widget, control);
    return widget;
}

// Mirrors one kind of change from the model onto the widget. A null widget is ignored, and a
// change that does not apply to the widget's kind leaves it as it is.
void SyncControlWidget(QWidget* widget, const Control& control, Change what) {
    if (!widget)
        return;
    // The widget's signals stay blocked for the whole update, so calls such as setText,
    // setCurrentRow and setCurrentIndex do not come back as user actions.
    const QSignalBlocker block(widget);
    switch (what) {
    case Change::Text:
        SyncText(widget, control);
        break;
    // qobject_cast gives null for widgets that are not buttons, so a check change on any other
    // kind does nothing.
    case Change::Check:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setChecked(control.checked);
        break;
    case Change::Enabled:
        widget->setEnabled(control.enabled);
        break;
    case Change::Visible:
        widget->setVisible(control.visible);
        break;
    case Change::Items:
        FillItems(widget, control);
        SyncSelection(widget, control);
        break;
    case Change::Selection:
        SyncSelection(widget, control);
        break;
    case Change::Progress:
        if (control.kind() == ControlKind::Progress) {
            auto* bar = static_cast<QProgressBar*>(widget);
            bar->setRange(control.rangeMin, control.rangeMax);
            bar->setValue(control.position);
        }
        break;
    // The picture is built for the widget's device pixel ratio, so it stays sharp on high-density
    // screens.
    case Change::Image:
        if (control.kind() == ControlKind::Bitmap) {
            widget->setAccessibleName(ToQt(control.image.description));
            static_cast<QLabel*>(widget)->setPixmap(
                PixmapFor(control.image, widget->devicePixelRatioF()));
        }
        break;
    case Change::Location:
        if (control.kind() == ControlKind::Browser)
            static_cast<BrowserView*>(widget)->Show(control.location);
        break;
    case Change::Animation:
        if (control.kind() == ControlKind::Animation)
            SyncAnimation(widget, control);
        break;
    case Change::Colors:
        SyncColors(widget, control);
        break;
    }
}

bool NamedByOthers(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::Tab:
    case ControlKind::Browser:
    case ControlKind::Progress:
    case ControlKind::Animation:
        return true;
    default:
        return false;
    }
}

void LinkLabel(QWidget* labelWidget, const Control& label, QWidget* next, const Control& control) {
    auto* text = qobject_cast<QLabel*>(labelWidget);
    // A label is linked only when it is a non-empty label and the next control has no text of its
    // own. A label in front of a button or a checkbox stays unlinked, since that control names
    // itself.
    if (!text || !next || label.kind() != ControlKind::Label || label.text.empty() ||
        !NamedByOthers(control.kind()))
        return;
    // setBuddy must come before ShowLabelText, because ShowLabelText reads the buddy to give it
    // the name and to choose the text that carries the mnemonic.
    text->setBuddy(next);
    ShowLabelText(text, label.text);
}

// Runs every change except Selection, Visible and Colors; Items already includes the selection,
// and the other two are handled below.
void SyncWholeControl(QWidget* widget, const Control& control) {
    for (Change what : {Change::Text, Change::Check, Change::Enabled, Change::Items,
                        Change::Progress, Change::Image, Change::Location, Change::Animation})
        SyncControlWidget(widget, control, what);
    // Colours are applied only when the model sets one, so controls without colours keep the
    // window's palette.
    if (control.textColor || control.backgroundColor)
        SyncControlWidget(widget, control, Change::Colors);
    // Visibility last and only when hidden: a child shown before its window
    // would count as explicitly shown.
    if (!control.visible)
        widget->setVisible(false);
}

} // namespace ui::qt
