/*
 * Forwards cursor changes and message pumping to the current backend, and does nothing when there
 * is none.
 */
#include "ui/Cursor.h"

#include "ui/Backend.h"

namespace ui {

void SetCursor(Cursor cursor) {
    if (Backend* backend = CurrentBackend())
        backend->SetCursor(cursor);
}

void ProcessPendingMessages() {
    if (Backend* backend = CurrentBackend())
        backend->ProcessPendingMessages();
}

} // namespace ui
