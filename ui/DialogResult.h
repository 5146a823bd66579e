#pragma once
// Result codes of dialogs and message boxes, with the values the window
// system gives them (the command numbers of the standard buttons).

namespace ui {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

} // namespace ui
