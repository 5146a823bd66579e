#pragma once
// Long engine work started from a dialog. The bridge works on the main
// thread only, so the work cannot move to another thread: instead the
// window is painted in its current state first (a dialog that just changed
// its page or texts shows them), the wait cursor is shown while the work
// runs, and work made of several engine calls lets the window system handle
// what is pending between them (KeepResponsive), so the window repaints
// and the heartbeat's messages are served.
//
//   int code = RunLongOperation(this, [&] { return data->addSignature(...); });

#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <utility>

// Between two engine calls of one long operation.
inline void KeepResponsive() {
    ui::ProcessPendingMessages();
}

template <typename Work> auto RunLongOperation(ui::Dialog* window, Work&& work) {
    if (window != nullptr && window->IsCreated())
        window->TopLevel().Repaint();
    ui::WaitCursor cursor;
    return std::forward<Work>(work)();
}
