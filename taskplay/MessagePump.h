#pragma once
// Keeping the host responsive while a script runs: pending messages go to
// the window toolkit when one runs in the process (it pumps the
// application's queue as well), else straight to the application's queue.

#include <chrono>

namespace taskplay {

void PumpMessages();
// Pumps, then handles messages as they arrive until `span` has passed, so
// other work of the host gets that much time.
void PumpMessagesFor(std::chrono::milliseconds span);
// The working-in-background cursor while lines run, the arrow after the
// run; only when a toolkit shows a cursor.
void ShowBusyCursor();
void ShowNormalCursor();

} // namespace taskplay
