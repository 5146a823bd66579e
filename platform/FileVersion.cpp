/*
 * Formats and parses the four-field dotted version; Parse fills fields left to right and leaves
 * unwritten ones at zero.
 */
#include "platform/FileVersion.h"

#include <cstdio>

namespace platform {

std::string FileVersion::Text() const {
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", fields[0], fields[1], fields[2], fields[3]);
    return text;
}

Result<FileVersion> FileVersion::Parse(std::string_view text) {
    FileVersion version;
    size_t field = 0;
    size_t digits = 0;
    unsigned long value = 0;
    // Runs one index past the end so the last field is stored like one ended by a dot; "1..2" and
    // "1." fail on their empty field.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0 || field >= 4)
                return Error{EINVAL, "version text"};
            version.fields[field++] = static_cast<unsigned>(value);
            digits = 0;
            value = 0;
            continue;
        }
        // At most nine digits per field keeps value below 10^9, so it fits an unsigned.
        if (text[i] < '0' || text[i] > '9' || ++digits > 9)
            return Error{EINVAL, "version text"};
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return version;
}

} // namespace platform
