/*
 * Maps script dialog buttons to captions and result numbers, and shows a script message through
 * the toolkit's message box when it can. ShowScriptMessage first looks for a toolkit row that
 * matches the requested button set. Only when a backend is running and such a row exists does the
 * box appear, and its answer is returned unchanged. Otherwise the text goes to standard error and
 * the button picked by DefaultButton supplies the result, so a run with no toolkit still gets an
 * answer.
 */
#include "taskplay/ScriptMessageDialog.h"

#include "ui/Backend.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace taskplay {

// Continue shares Ok's caption but has its own result, so callers comparing results can tell them
// apart. Help gives 0, the same value as "no default button".
ButtonFace FaceOf(DialogButton button) {
    switch (button) {
    case DialogButton::Yes:
        return {"&Sí", 6};
    case DialogButton::No:
        return {"&No", 7};
    case DialogButton::Ok:
        return {"Aceptar", 1};
    case DialogButton::Cancel:
        return {"Cancelar", 2};
    case DialogButton::Abort:
        return {"&Abortar", 3};
    case DialogButton::Retry:
        return {"&Reintentar", 4};
    case DialogButton::Ignore:
        return {"&Ignorar", 5};
    case DialogButton::All:
        return {"&Todo", 8};
    case DialogButton::NoToAll:
        return {"N&o a todo", 9};
    case DialogButton::YesToAll:
        return {"Sí a todo", 10};
    case DialogButton::Help:
        return {"&Ayuda", 0};
    case DialogButton::Continue:
        return {"Aceptar", 107};
    case DialogButton::Config:
        return {"&Configurar", 108};
    case DialogButton::Exit:
        return {"&Salir", 109};
    case DialogButton::Edit:
        return {"&Editar", 110};
    case DialogButton::New:
        return {"&Nuevo", 111};
    }
    // Reached only for a value outside the enumerators: an empty caption with result 0.
    return {"", 0};
}

namespace {

// Walks `order`, not `buttons`, so the order list sets priority. For example, buttons {Retry, Yes}
// with order Ok, Yes, Retry gives Yes. On false, `found` is left untouched.
bool FirstPresent(const std::vector<DialogButton>& buttons,
                  std::initializer_list<DialogButton> order, DialogButton& found) {
    for (DialogButton candidate : order) {
        if (std::find(buttons.begin(), buttons.end(), candidate) != buttons.end()) {
            found = candidate;
            return true;
        }
    }
    return false;
}

ui::MessageIcon IconOf(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return ui::MessageIcon::Warning;
    case DialogType::Error:
        return ui::MessageIcon::Error;
    case DialogType::Information:
        return ui::MessageIcon::Information;
    case DialogType::Confirmation:
        return ui::MessageIcon::Question;
    case DialogType::Custom:
        return ui::MessageIcon::None;
    }
    return ui::MessageIcon::None;
}

// The toolkit's message boxes know these rows of buttons; their answers
// are the same numbers as the buttons' results.
std::optional<ui::MessageButtons> BoxButtonsOf(std::vector<DialogButton> buttons) {
    // The copy is sorted by enumerator value, so the comparisons below match whatever order the
    // caller used. For example, {Cancel, Ok} sorts to {Ok, Cancel} because Ok comes before Cancel
    // in DialogButton, and the lists below are written in that order.
    std::sort(buttons.begin(), buttons.end());
    using B = DialogButton;
    if (buttons == std::vector<B>{B::Ok})
        return ui::MessageButtons::Ok;
    if (buttons == std::vector<B>{B::Ok, B::Cancel})
        return ui::MessageButtons::OkCancel;
    if (buttons == std::vector<B>{B::Yes, B::No})
        return ui::MessageButtons::YesNo;
    if (buttons == std::vector<B>{B::Yes, B::No, B::Cancel})
        return ui::MessageButtons::YesNoCancel;
    if (buttons == std::vector<B>{B::Cancel, B::Retry})
        return ui::MessageButtons::RetryCancel;
    // Any other set has no toolkit row, including an empty one or one with a repeated button.
    return std::nullopt;
}

} // namespace

// Cancel and No never serve as defaults, so {Cancel} alone gives false.
bool DefaultButton(const std::vector<DialogButton>& buttons, DialogButton& button) {
    return FirstPresent(buttons, {DialogButton::Ok, DialogButton::Yes, DialogButton::Retry},
                        button);
}

int ShowScriptMessage(const std::string& text, DialogType type, std::vector<DialogButton> buttons) {
    auto boxButtons = BoxButtonsOf(buttons);
    // Both conditions are needed, so a set such as {Abort, Retry, Ignore} takes the standard error
    // path even while a toolkit runs.
    if (ui::CurrentBackend() && boxButtons)
        return ui::ShowMessageBox(nullptr, text, *boxButtons, IconOf(type));
    DialogButton answer;
    // answer is read only when DefaultButton succeeded. {Yes, No} gives FaceOf(Yes).result, 6,
    // while {Cancel} gives 0.
    int result = DefaultButton(buttons, answer) ? FaceOf(answer).result : 0;
    std::fprintf(stderr, "taskplay: %s\n", text.c_str());
    return result;
}

} // namespace taskplay
