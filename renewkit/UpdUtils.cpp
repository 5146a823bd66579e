/*
 * Implements the header's path, field, version and mask helpers over std::string_view and
 * std::filesystem. GetField feeds FieldsOf, which turns a version text into four integers that
 * CompareVersions and SortVersions compare. MatchesMask filters the entries that ListFolder and
 * DeleteFiles walk. Filesystem calls take a std::error_code, so a missing or unreadable folder
 * ends a walk quietly instead of throwing.
 */
#include "renewkit/UpdUtils.h"

#include "platform/Path.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace renewkit {

std::string AddBackslash(std::string_view text) {
    std::string result(text);
    // An empty text stays empty rather than becoming a lone separator, which lets ListFolder and
    // DeleteFiles fall back to ".".
    if (!result.empty() && !platform::IsPathSeparator(result.back()))
        result += platform::kPathSeparator;
    return result;
}

std::string GetField(std::string_view text, int n, std::string_view separator) {
    if (n < 1)
        return {};
    // With an empty separator, find would return start every time and the loop below would never
    // end, so the whole text is field 1 and there is no other field.
    if (separator.empty())
        return n == 1 ? std::string(text) : std::string();
    size_t start = 0;
    for (int field = 1;; ++field) {
        size_t end = text.find(separator, start);
        // Example with ".": for "1.2.3", field 3 runs to npos and gives "3"; asking for field 4
        // returns empty at the npos check once field 3 is passed.
        if (field == n)
            return std::string(
                text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos)
            return {};
        // Skips the whole separator, so separators longer than one character work.
        start = end + separator.size();
    }
}

namespace {

using VersionFields = std::array<std::uint64_t, 4>;

// The first four dotted fields as integers; an empty or missing field is 0,
// and from the first field that is not a number on every field counts 0.
// Digits beyond what 64 bits hold stay at the largest value.
VersionFields FieldsOf(std::string_view text) {
    VersionFields fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string field = GetField(text, static_cast<int>(i) + 1, ".");
        std::uint64_t value = 0;
        for (char c : field) {
            // Fields not yet set stay 0 from the value-initialised array, e.g. "1.2b.3" gives
            // {1,0,0,0}.
            if (c < '0' || c > '9')
                return fields;
            const unsigned digit = static_cast<unsigned>(c - '0');
            // value*10+digit exceeds UINT64_MAX exactly when value > (UINT64_MAX-digit)/10; once
            // saturated, the value stays at UINT64_MAX for every further digit.
            value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        }
        fields[i] = value;
    }
    return fields;
}

} // namespace

int CompareVersions(std::string_view a, std::string_view b) {
    const VersionFields first = FieldsOf(a);
    const VersionFields second = FieldsOf(b);
    // std::array compares lexicographically, so "1.10" ({1,10,0,0}) is newer than "1.9"
    // ({1,9,0,0}), and "1" equals "1.0".
    return first > second ? 1 : (first < second ? -1 : 0);
}

bool IsVersionName(std::string_view name) {
    // fields counts the field being read; a dot needs digits before it (no leading or doubled dot)
    // and may open at most a fourth field.
    int fields = 1;
    int digits = 0;
    for (char c : name) {
        if (c == '.') {
            if (digits == 0 || ++fields > 4)
                return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 9)
                return false;
        } else {
            return false;
        }
    }
    // Rejects an empty name and a trailing dot.
    return digits > 0;
}

void SortVersions(std::vector<std::string>& versions) {
    // stable_sort keeps "1" and "1.0", which compare equal, in their input order.
    std::stable_sort(
        versions.begin(), versions.end(),
        [](const std::string& x, const std::string& y) { return CompareVersions(x, y) < 0; });
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    // The general matcher would need a literal '.' for "*.*", so this shortcut is what lets it
    // match names without a dot.
    if (mask == "*.*" || mask == "*")
        return true;
    // Iterative wildcard match with one back-tracking point.
    size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<std::string> ListFolder(const std::string& folder, std::string_view mask,
                                    bool includeFolders) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(AddBackslash(folder).empty() ? "." : AddBackslash(folder), error);
    // increment(error) stops the walk at the first read error, keeping the names gathered so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name == "." || name == ".." || !MatchesMask(name, mask))
            continue;
        std::error_code kindError;
        // When the entry's kind cannot be read, is_directory gives false, so the entry is listed
        // as a file.
        if (!includeFolders && it->is_directory(kindError))
            continue;
        names.push_back(std::move(name));
    }
    return names;
}

void DeleteFiles(const std::string& folder, std::string_view mask, bool recursive) {
    std::string base = AddBackslash(folder);
    std::error_code error;
    // Matches are collected first and deleted afterwards, so the folder is not changed while it is
    // being iterated.
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(base.empty() ? "." : base, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!MatchesMask(name, mask))
            continue;
        std::error_code kindError;
        // A link to a folder is removed as a link, never followed.
        if (it->is_directory(kindError) && !it->is_symlink(kindError))
            folders.push_back(it->path());
        else
            files.push_back(it->path());
    }
    // Removal failures are ignored; a file that cannot be removed stays.
    for (const auto& file : files)
        fs::remove(file, error);
    if (!recursive)
        return;
    for (const auto& sub : folders) {
        // The same mask applies inside, so a sub-folder is emptied only of names that match it.
        DeleteFiles(sub.string(), mask, true);
        fs::remove(sub, error); // only when emptied
    }
}

} // namespace renewkit
