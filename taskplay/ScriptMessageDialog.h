#pragma once
// The message dialog of the script library: a text, a dialog type that
// chooses the icon, and a row of buttons with fixed captions and results.
// The caption is always the application's title.
//
// Default button (Enter): OK when present, else Yes, else Retry. The
// toolkit's message box chooses the Esc button itself (Cancel, else No,
// else OK).
//
// The dialog goes through the window toolkit's message boxes (which lay
// the text out and wrap it). In a process where no toolkit runs, nobody
// can answer: the text is written to standard error and the default
// button's result is the answer (0 when the set has no default button).

#include <string>
#include <string_view>
#include <vector>

namespace taskplay {

enum class DialogType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

enum class DialogButton {
    Yes,
    No,
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Help,
    Continue,
    Config,
    Exit,
    Edit,
    New
};

struct ButtonFace {
    std::string_view caption;
    int result;
};

ButtonFace FaceOf(DialogButton button);
// False when the set has no default button.
bool DefaultButton(const std::vector<DialogButton>& buttons, DialogButton& button);

// The result of the button pressed (FaceOf(...).result).
int ShowScriptMessage(const std::string& text, DialogType type, std::vector<DialogButton> buttons);

} // namespace taskplay
