/*
 * Sends message boxes to a backend and tells whether a returned code belongs to a set of buttons.
 */
#include "ui/MessageBox.h"

#include "ui/Backend.h"

namespace ui {

int ShowMessageBox(Dialog* owner, std::string text, MessageButtons buttons, MessageIcon icon,
                   std::string caption) {
    // The owner's backend wins over the current one; with neither, 0 is returned, which no button
    // set accepts.
    Backend* backend = owner && owner->WindowBackend() ? owner->WindowBackend() : CurrentBackend();
    if (!backend)
        return 0;
    return backend->MessageBox(
        owner, MessageBoxRequest{std::move(text), std::move(caption), buttons, icon});
}

bool IsAnswerOf(MessageButtons buttons, int answer) {
    switch (buttons) {
    case MessageButtons::Ok:
        return answer == kIdOk;
    case MessageButtons::OkCancel:
        return answer == kIdOk || answer == kIdCancel;
    case MessageButtons::YesNo:
        return answer == kIdYes || answer == kIdNo;
    case MessageButtons::YesNoCancel:
        return answer == kIdYes || answer == kIdNo || answer == kIdCancel;
    case MessageButtons::RetryCancel:
        return answer == kIdRetry || answer == kIdCancel;
    }
    // Reached only for a value outside the listed button sets.
    return false;
}

} // namespace ui
