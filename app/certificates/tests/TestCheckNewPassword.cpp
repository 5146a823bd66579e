// The new-password rule in both callers' orders.
#include "app/certificates/CheckNewPassword.h"

#include <gtest/gtest.h>

#include <optional>

TEST(CheckNewPassword, EachCallerHasItsOrder) {
    struct Case {
        const char* password;
        const char* confirmation;
        std::optional<int> change; // CDlgChangePassword
        std::optional<int> page;   // CFrameNewPassword
    };
    const Case cases[] = {
        {"abcdefg", "abcdefg", 253, 253},   // 7 characters: first in both orders
        {"aaaaaaa", "bbbbbbbb", 253, 253},  // short before everything else
        {"", "", 253, 253},                 // empty
        {"aaaaaaaa", "bbbbbbbb", 290, 254}, // equal characters, other confirmation
        {"aaaaaaaa", "aaaaaaaa", 254, 254}, // eight equal characters
        {"abcdefgh", "abcdefgh", 255, 255}, // ascending run of letters
        {"98765432", "98765432", 255, 255}, // descending run of digits
        {"abcdefgh", "abcdefgx", 290, 255}, // run, other confirmation
        {"abcdefgz", "abcdefgz", std::nullopt, std::nullopt}, // the last one breaks the run
        {"87654320", "87654320", std::nullopt, std::nullopt},
        {"ñññññññ", "ñññññññ", 253, 253},   // seven letters, fourteen bytes
        {"ññññññññ", "ññññññññ", 254, 254}, // characters, not bytes
        {"clave-segura", "clave-segura", std::nullopt, std::nullopt},
        {"clave-segura", "clave-segurA", 290, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNewPassword(c.password, c.confirmation, NewPasswordOrder::ChangePassword),
                  c.change)
            << c.password << " / " << c.confirmation;
        EXPECT_EQ(CheckNewPassword(c.password, c.confirmation, NewPasswordOrder::NewPasswordPage),
                  c.page)
            << c.password << " / " << c.confirmation;
    }
}
