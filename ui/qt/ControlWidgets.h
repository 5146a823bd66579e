#pragma once
// One Qt widget per kind of control, wired to the dialog's User* calls, and
// the mirror of a control's state onto its widget. Signals from the
// program's own changes are blocked while mirroring, so only the user's
// actions reach the handlers.

#include "ui/Control.h"

class QWidget;

namespace ui::qt {

class DialogWindow;

QWidget* CreateControlWidget(DialogWindow& window, const Control& control);
void SyncControlWidget(QWidget* widget, const Control& control, Change what);
void SyncWholeControl(QWidget* widget, const Control& control);
// Kinds that show no text of their own to be named by: a label, a group box
// or the window's caption names them.
bool NamedByOthers(ControlKind kind);
// Makes a label the name of the control written right after it (accessible
// name, focus on the label's mnemonic), when that control has no text of its
// own to be named by.
void LinkLabel(QWidget* labelWidget, const Control& label, QWidget* next, const Control& control);

} // namespace ui::qt
