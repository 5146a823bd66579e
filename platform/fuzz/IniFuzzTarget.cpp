// Fuzz entry for the INI reader (PrivateProfileText). The input is the file;
// its first line, split at NUL bytes, gives a section, a key and a value to
// write. Checked: an unedited text gives its bytes back exactly; every
// listed section reads; a value set reads back, in this object and after
// parsing the written bytes again; a key erased as often as it is there
// (duplicates stay until then) reads as missing.

#include "platform/PrivateProfileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ini fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

// A name the private-profile layer would pass on: no line break, no NUL,
// no "=" or "]" or ";" that would change the line's meaning, not blank at
// its ends (the reader trims).
bool Plain(std::string_view name, bool key) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '\t' ||
        name.back() == '\t')
        return false;
    for (char c : name)
        if (c == '\n' || c == '\r' || c == '\0' || c == ']' || (key && (c == '=' || c == '[')))
            return false;
    return !(key && name.front() == ';');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::PrivateProfileText text(bytes);
    Require(text.Bytes() == bytes, "an unedited text keeps every byte");
    for (const std::string& section : text.SectionNames())
        for (const auto& entry : text.Entries(section))
            (void)text.Value(section, entry.key);

    const std::string_view first(
        bytes.data(), bytes.find('\n') == std::string::npos ? bytes.size() : bytes.find('\n'));
    const size_t a = first.find('\0');
    const size_t b = a == std::string_view::npos ? a : first.find('\0', a + 1);
    if (b == std::string_view::npos)
        return 0;
    const std::string section(first.substr(0, a));
    const std::string key(first.substr(a + 1, b - a - 1));
    std::string value(first.substr(b + 1));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.pop_back();
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.erase(0, 1);
    if (!Plain(section, false) || !Plain(key, true) || value.find('\0') != std::string::npos)
        return 0;
    text.Set(section, key, value);
    Require(text.Value(section, key) == value, "a value set reads back");
    const platform::PrivateProfileText again(text.Bytes());
    Require(again.Value(section, key) == value, "a value set reads back after writing");
    // The first matching key is the one erased; a duplicate further down
    // the section reads next, so erase as often as the key is there.
    for (size_t i = 0; text.EraseKey(section, key); ++i)
        Require(i <= bytes.size(), "erasing ends");
    Require(!text.Value(section, key), "a key erased as often as it is there reads as missing");
    return 0;
}
