/*
 * Parses each version into four numeric fields, the unfilled ones staying 0, and compares them
 * from the left.
 */
#include "app/update/ReleaseVersion.h"

#include <array>
#include <optional>

namespace {

using Fields = std::array<unsigned long long, 4>;

std::optional<Fields> ParseVersion(std::string_view text) {
    Fields fields{};
    size_t count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view field = text.substr(start, end - start);
        if (!field.empty()) {
            // Bounded: more than 18 digits cannot be a field of ours.
            if (count == fields.size() || field.size() > 18)
                return std::nullopt;
            unsigned long long value = 0;
            for (char c : field) {
                if (c < '0' || c > '9')
                    return std::nullopt;
                value = value * 10 + static_cast<unsigned>(c - '0');
            }
            fields[count++] = value;
        }
        start = end + 1;
    }
    return fields;
}

} // namespace

int CompareReleaseVersions(std::string_view a, std::string_view b) {
    const auto first = ParseVersion(a);
    if (!first)
        return kFirstVersionInvalid;
    const auto second = ParseVersion(b);
    if (!second)
        return kSecondVersionInvalid;
    for (size_t i = 0; i < first->size(); ++i) {
        if ((*first)[i] != (*second)[i])
            return (*first)[i] > (*second)[i] ? 1 : -1;
    }
    return 0;
}
