#pragma once
// Message boxes: a text, a caption (empty = the application's title), a set
// of buttons and an icon; the result is the code of the button pressed
// (kIdOk, kIdCancel, kIdYes, kIdNo, ...), 0 when no box could be shown.
// Every box goes through the current backend, which records it and takes a
// queued "next answer" before asking anybody (Backend::SetNextMessageAnswer).

#include <string>

namespace ui {

class Dialog;

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

struct MessageRecord {
    MessageBoxRequest request;
    int answer = 0;
};

int ShowMessageBox(Dialog* owner, std::string text, MessageButtons buttons = MessageButtons::Ok,
                   MessageIcon icon = MessageIcon::None, std::string caption = {});

// Whether answer is one of the buttons of that set.
bool IsAnswerOf(MessageButtons buttons, int answer);

} // namespace ui
