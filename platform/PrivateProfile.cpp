/*
 * Implements the profile functions over PrivateProfileText. Every call loads the whole file into a
 * fresh text and queries or edits it. Writes hand the new bytes to WriteFileAtomically. The buffer
 * forms share CopyCut and FillList, which follow the system's cut rules. The vector forms run the
 * buffer forms on a scratch string and split the result with SplitList, so both kinds cut at the
 * same place. Reads treat any read failure as an empty file, while writes stop when a file exists
 * but cannot be read.
 */
#include "platform/PrivateProfile.h"

#include "platform/PrivateProfileText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Any read error, not only a missing file, gives an empty text, so reads fall back to their
// defaults.
PrivateProfileText Load(const std::string& file) {
    auto bytes = ReadWholeFile(file);
    return PrivateProfileText(bytes ? std::move(*bytes) : std::string());
}

// Only a matching pair counts: 'a" keeps its quotes, and so does a single quote character.
std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

size_t CopyCut(std::string_view text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    // With size 4 and "hello", n is 3: the buffer gets "hel" and a zero, and 3 is returned.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

size_t FillList(const std::vector<std::string>& items, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte has room only for the closing zero; size - 2 below would wrap around.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const auto& item : items) {
        list += item;
        list += '\0';
    }
    // {"ab", "cd"} build "ab\0cd\0" (6 bytes). A size of 8 takes it all plus a closing zero and
    // returns 6. A size of 5 copies "ab\0", writes two zeros and returns 3.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return list.size();
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> SplitList(const char* buffer, size_t length) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (pos < length) {
        // An empty text is the list's closing zero, so the scan stops there even if bytes remain
        // before length.
        const size_t n = std::strlen(buffer + pos); // buffer[length] is always zero
        if (n == 0)
            break;
        items.emplace_back(buffer + pos, n);
        pos += n + 1;
    }
    return items;
}

std::string ValueOrDefault(const std::string& file, std::string_view section, std::string_view key,
                           std::string_view defaultValue) {
    // A key line without "=" has no value, so it also gives the default.
    const auto value = Load(file).Value(section, key);
    if (value)
        return std::string(StripQuotes(*value));
    // Only spaces at the end are dropped; tabs and leading spaces stay.
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

bool IsWritable(std::string_view text) {
    // The view is built with an explicit length of 3 so that the zero byte is searched for too; a
    // plain literal would stop at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

size_t ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                         std::string_view defaultValue, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    return CopyCut(ValueOrDefault(file, section, key, defaultValue), buffer, size);
}

std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
    return ValueOrDefault(file, section, key, defaultValue);
}

int ReadProfileInt(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue) {
    // With an empty default, a missing key and an empty value both come back empty, so both give
    // defaultValue.
    const std::string text = ReadProfileString(file, section, key, {});
    if (text.empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    // Only one sign is read; "-" alone or "x1" has no leading digits and gives 0.
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // Wraps around on overflow, as the system's conversion does.
    std::uint32_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // "-5" parses to 5, and 0u - 5 is 4294967291, which converts back to -5.
    if (negative)
        number = 0u - number;
    return static_cast<int>(number);
}

size_t ReadProfileSection(const std::string& file, std::string_view section, char* buffer,
                          size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    std::vector<std::string> items;
    for (const auto& entry : Load(file).Entries(section))
        items.push_back(entry.value ? entry.key + "=" + *entry.value : entry.key);
    return FillList(items, buffer, size);
}

std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section,
                                            size_t bufferSize) {
    // The scratch buffer has exactly bufferSize bytes, so the result is cut where a caller's
    // buffer of that size would be.
    std::string buffer(bufferSize, '\0');
    const size_t n = ReadProfileSection(file, section, buffer.data(), buffer.size());
    return SplitList(buffer.data(), n);
}

size_t ReadProfileSectionNames(const std::string& file, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    return FillList(Load(file).SectionNames(), buffer, size);
}

std::vector<std::string> ReadProfileSectionNames(const std::string& file, size_t bufferSize) {
    std::string buffer(bufferSize, '\0');
    const size_t n = ReadProfileSectionNames(file, buffer.data(), buffer.size());
    return SplitList(buffer.data(), n);
}

Result<void> WriteProfileString(const std::string& file, std::string_view section,
                                std::optional<std::string_view> key,
                                std::optional<std::string_view> value, FileAccess access) {
    if (!IsWritable(section) || (key && !IsWritable(*key)) || (value && !IsWritable(*value)))
        return Error{EINVAL,
                     "profile write to " + file + ": line break or zero in a name or value"};

    auto bytes = ReadWholeFile(file);
    // Only a missing file may be read as empty; any other read error returns before anything is
    // written.
    if (!bytes && bytes.error().code != ENOENT)
        return bytes.error(); // never replace a file we could not read
    PrivateProfileText text(bytes ? std::move(*bytes) : std::string());

    bool changed;
    if (!key)
        changed = text.EraseSection(section);
    else if (!value)
        changed = text.EraseKey(section, *key);
    else
        changed = text.Set(section, *key, *value);
    // A private file is rewritten even unchanged, so that its mode tightens.
    if (!changed && !(access == FileAccess::Private && bytes))
        return {};
    return WriteFileAtomically(file, text.Bytes(), access);
}

} // namespace platform
