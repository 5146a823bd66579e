/*
 * This turns a volume's by-uuid name into a 32-bit serial. The name's exact shape, with hex digits
 * in fixed places, decides which 32 bits are taken. It also folds statfs identifiers and decodes
 * udev's \xHH escapes in volume names.
 */
#include "platform/VolumeSerial.h"

#include "platform/Text.h"

namespace platform {

namespace {

// True when text matches pattern, where 'x' stands for one hex digit and
// any other character for itself.
bool Matches(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == 'x' ? HexDigitValue(text[i]) < 0 : text[i] != pattern[i])
            return false;
    }
    return true;
}

// The value of the first eight hex digits of text, skipping '-'.
uint32_t HexDigits32(std::string_view text) {
    uint32_t value = 0;
    int taken = 0;
    for (char c : text) {
        if (c == '-')
            continue;
        // Matches has already checked that every non-dash character here is a hex digit, so
        // HexDigitValue never returns -1 at this point.
        value = (value << 4) | static_cast<uint32_t>(HexDigitValue(c));
        if (++taken == 8)
            break;
    }
    return value;
}

} // namespace

std::optional<uint32_t> SerialFromUuidName(std::string_view fsType, std::string_view name) {
    // The FAT form: "1A2B-3C4D" gives 0x1A2B3C4D.
    if (Matches(name, "xxxx-xxxx"))
        return HexDigits32(name);
    if (Matches(name, "xxxxxxxxxxxxxxxx")) {
        if (fsType == "hfs" || fsType == "hfsplus")
            return HexDigits32(name);
        // The second half of the 16 digits is the low word. For example, "0123456789ABCDEF" gives
        // 0x89ABCDEF.
        return HexDigits32(name.substr(8));
    }
    if (Matches(name, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"))
        return HexDigits32(name);
    return std::nullopt;
}

uint32_t FoldFileSystemId(uint32_t low, uint32_t high) {
    // The two halves are combined with XOR. For example, 0x12345678 and 0x00000001 give
    // 0x12345679. Equal halves give 0.
    return low ^ high;
}

std::string DecodeVolumeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // An escape needs a backslash, 'x' and two hex digits. For example, "My\x20Stick" becomes
        // "My Stick", and "\x2" at the end stays as written.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            HexDigitValue(name[i + 2]) >= 0 && HexDigitValue(name[i + 3]) >= 0) {
            out.push_back(
                static_cast<char>(HexDigitValue(name[i + 2]) * 16 + HexDigitValue(name[i + 3])));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

} // namespace platform
