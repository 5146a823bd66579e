/*
 * Converts the password to UTF-16 and works out all four tests up front, then returns the first
 * failing test in the caller's order.
 */
#include "app/certificates/CheckNewPassword.h"

#include "app/language/CorvaneIds.h"
#include "platform/Text.h"

#include <string>

namespace {

constexpr std::size_t kMinimumLength = 8;

bool AllEqual(const std::u16string& p) {
    for (char16_t c : p)
        if (c != p.front())
            return false;
    return true;
}

// True when each unit is the previous one plus step: "abcd" passes with 1 and "dcba" with -1, and
// a single character passes both.
bool RunBy(const std::u16string& p, int step) {
    for (std::size_t i = 1; i < p.size(); ++i)
        if (static_cast<int>(p[i]) != static_cast<int>(p[i - 1]) + step)
            return false;
    return true;
}

} // namespace

std::optional<int> CheckNewPassword(std::string_view password, std::string_view confirmation,
                                    NewPasswordOrder order) {
    const std::u16string p = platform::Utf8ToUtf16(password);
    const bool tooShort = p.size() < kMinimumLength;
    // An empty password is already refused by T1; the later tests read p[0].
    const bool allEqual = !p.empty() && AllEqual(p);
    const bool simpleRun = !p.empty() && (RunBy(p, 1) || RunBy(p, -1));
    const bool mismatch = password != confirmation;
    // Example: "aaaaaaaa" with a different confirmation gives the mismatch message in the
    // change-password order but the all-equal message on the new-password page.
    if (tooShort)
        return ids::IDS_PASSWORD_TOO_SHORT;
    if (order == NewPasswordOrder::ChangePassword && mismatch)
        return ids::IDS_NEW_PASSWORD_MISMATCH;
    if (allEqual)
        return ids::IDS_PASSWORD_ALL_EQUAL;
    if (simpleRun)
        return ids::IDS_PASSWORD_SIMPLE_RUN;
    if (order == NewPasswordOrder::NewPasswordPage && mismatch)
        return ids::IDS_PASSWORD_MISMATCH;
    return std::nullopt;
}
