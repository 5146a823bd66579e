#pragma once
// The mouse cursor of the application: the arrow, the wait cursor (the
// hourglass) and the working-in-background cursor (arrow with hourglass).
// WaitCursor shows one for its lifetime and then restores the arrow.

namespace ui {

enum class Cursor { Arrow, Wait, AppStarting };

void SetCursor(Cursor cursor);

class WaitCursor {
public:
    explicit WaitCursor(Cursor cursor = Cursor::Wait) { SetCursor(cursor); }
    ~WaitCursor() { SetCursor(Cursor::Arrow); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Lets the window system handle what is pending (paints, input, posted
// messages) and returns; long work on the main thread calls it to stay
// responsive.
void ProcessPendingMessages();

} // namespace ui
