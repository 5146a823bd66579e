#pragma once
// The rule for a new certificate password, shared by the change-password
// dialog and the new-password pages of the request wizards. Four tests:
//   T1 length       fewer than 8 characters           -> 253
//   T2 all equal    every character equals the first  -> 254
//   T3 simple run   each character is the previous one plus 1, or each is
//                   the previous one minus 1            -> 255
//   T4 confirmation password differs from confirmation -> 290 in the
//                   change-password dialog, 256 on the new-password pages
// Each caller has its order; the first failing test decides the message.
// Characters are the text's UTF-16 units (the user's letters), not its
// UTF-8 bytes, so "ñ" counts once and runs compare letters.

#include <optional>
#include <string_view>

enum class NewPasswordOrder {
    ChangePassword,  // CDlgChangePassword: T1, T4, T2, T3
    NewPasswordPage, // CFrameNewPassword: T1, T2, T3, T4
};

// The number of the message to show, or none when the password passes.
std::optional<int> CheckNewPassword(std::string_view password, std::string_view confirmation,
                                    NewPasswordOrder order);
