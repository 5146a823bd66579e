#include "app/certificates/CheckNewPassword.h"

#include "platform/Text.h"

#include <string>

namespace {

constexpr std::size_t kMinimumLength = 8;
constexpr int kTooShort = 253;
constexpr int kAllEqual = 254;
constexpr int kSimpleRun = 255;
constexpr int kMismatchPage = 256;
constexpr int kMismatchChange = 290;

bool AllEqual(const std::u16string& p) {
    for (char16_t c : p)
        if (c != p.front())
            return false;
    return true;
}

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
    if (tooShort)
        return kTooShort;
    if (order == NewPasswordOrder::ChangePassword && mismatch)
        return kMismatchChange;
    if (allEqual)
        return kAllEqual;
    if (simpleRun)
        return kSimpleRun;
    if (order == NewPasswordOrder::NewPasswordPage && mismatch)
        return kMismatchPage;
    return std::nullopt;
}
