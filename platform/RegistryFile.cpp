/*
 * Parses and writes the line-based text form of the registry file and answers key and value
 * lookups on the parsed keys. Parse walks the text line by line, switching the current key on each
 * "[path]" header and storing each "type:name=data" line in it; Format writes the keys back in
 * stored order. Escape keeps '%', '=', brackets and control bytes out of the written names and
 * data, so each value stays on one line. Key paths and value names compare without regard to ASCII
 * case throughout. Exists and SubKeyNames also count keys that appear only as parts of longer
 * stored paths.
 */
#include "platform/RegistryFile.h"

#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Each escaped byte becomes '%' and two lowercase hex digits, so "a=b" becomes "a%3db" and a
// newline becomes "%0a". Bytes of 0x80 and above pass unchanged.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '%' || c == '=' || c == '[' || c == ']') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// A '%' without two hex digits after it, as in "ab%4" or "%zz", makes the whole text invalid, and
// Parse then drops that header or value.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigitValue(text[i + 1]), low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The type must be exactly "sz", "dword" or "binary"; any other type drops the line.
std::optional<RegistryData> ParseData(std::string_view type, std::string_view data) {
    if (type == "sz") {
        auto text = Unescape(data);
        if (!text)
            return std::nullopt;
        return RegistryData(std::move(*text));
    }
    if (type == "dword") {
        // At most 10 digits keeps strtoull in range. "4294967296" passes this check but exceeds
        // 0xFFFFFFFF and is rejected below.
        if (data.empty() || data.size() > 10 ||
            !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const unsigned long long number = std::strtoull(std::string(data).c_str(), nullptr, 10);
        if (number > 0xFFFFFFFFull)
            return std::nullopt;
        return RegistryData(static_cast<std::uint32_t>(number));
    }
    if (type == "binary") {
        // Each byte takes two hex digits, so "0aff" gives {0x0a, 0xff}; empty data gives no bytes.
        if (data.size() % 2 != 0)
            return std::nullopt;
        RegistryBytes bytes;
        for (size_t i = 0; i < data.size(); i += 2) {
            const int high = HexDigitValue(data[i]), low = HexDigitValue(data[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return RegistryData(std::move(bytes));
    }
    return std::nullopt;
}

// For example, the number 5 under the name "Count" is written as "dword:Count=5".
std::string FormatValue(const std::string& name, const RegistryData& data) {
    if (const auto* text = std::get_if<std::string>(&data))
        return "sz:" + Escape(name) + "=" + Escape(*text);
    if (const auto* number = std::get_if<std::uint32_t>(&data))
        return "dword:" + Escape(name) + "=" + std::to_string(*number);
    std::string line = "binary:" + Escape(name) + "=";
    for (const std::uint8_t byte : std::get<RegistryBytes>(data)) {
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
    }
    return line;
}

// "a\b" is below "A" (and "A" is below "").
bool IsBelow(std::string_view path, std::string_view parent) {
    // Every non-empty path is below the root.
    if (parent.empty())
        return !path.empty();
    // The '\\' check keeps "ab" from counting as below "a".
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           EqualsIgnoreCase(path.substr(0, parent.size()), parent);
}

} // namespace

// Empty names are dropped, so "\\Software\\\\X\\" gives "Software\\X". The loop runs while start
// <= size so the last name is copied even without a trailing '\\'.
std::string NormalizeRegistryPath(std::string_view path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!out.empty())
                out += '\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Duplicate headers merge into one key through FindOrAdd, and a repeated value name keeps the
// later data through SetValue.
RegistryFile RegistryFile::Parse(std::string_view text) {
    RegistryFile file;
    Key* current = nullptr;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without '\n' is still read.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            auto path = Unescape(line.substr(1, line.size() - 2));
            // A header that fails to unescape clears current, so its values are dropped rather
            // than added to the key before it.
            current = path ? &file.FindOrAdd(NormalizeRegistryPath(*path)) : nullptr;
            continue;
        }
        const size_t colon = line.find(':');
        const size_t equals = line.find('=');
        // Lines before any valid header, and lines whose first '=' comes before the first ':', are
        // skipped.
        if (current == nullptr || colon == std::string_view::npos ||
            equals == std::string_view::npos || equals < colon)
            continue;
        auto name = Unescape(line.substr(colon + 1, equals - colon - 1));
        auto data = ParseData(line.substr(0, colon), line.substr(equals + 1));
        if (name && data)
            SetValue(*current, *name, std::move(*data));
    }
    return file;
}

// The two header lines start with '#', which Parse skips.
std::string RegistryFile::Format() const {
    std::string out = "# Kelvora user registry (HKEY_CURRENT_USER); written by the programs.\n"
                      "# [key path], then one value a line: sz|dword|binary:name=data\n";
    for (const Key& key : m_keys) {
        out += "\n[" + Escape(key.path) + "]\n";
        for (const auto& [name, data] : key.values)
            out += FormatValue(name, data) + "\n";
    }
    return out;
}

// The root "" always exists, and "Software" exists when only "Software\\X" is stored.
bool RegistryFile::Exists(std::string_view path) const {
    if (path.empty())
        return true;
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const Key& key) {
        return EqualsIgnoreCase(key.path, path) || IsBelow(key.path, path);
    });
}

const RegistryFile::Key* RegistryFile::Find(std::string_view path) const {
    for (const Key& key : m_keys)
        if (EqualsIgnoreCase(key.path, path))
            return &key;
    return nullptr;
}

RegistryFile::Key& RegistryFile::FindOrAdd(std::string_view path) {
    for (Key& key : m_keys)
        if (EqualsIgnoreCase(key.path, path))
            return key;
    m_keys.push_back(Key{std::string(path), {}});
    return m_keys.back();
}

// Example: for path "A" with keys "a\\B\\C" and "A\\b", skip is 2, and both give the name "B"/"b".
// Only the first spelling, "B", is kept, and names are sorted by their lowercase form.
std::vector<std::string> RegistryFile::SubKeyNames(std::string_view path) const {
    std::vector<std::string> names;
    const size_t skip = path.empty() ? 0 : path.size() + 1;
    for (const Key& key : m_keys) {
        if (!IsBelow(key.path, path))
            continue;
        const std::string_view rest = std::string_view(key.path).substr(skip);
        const std::string name(rest.substr(0, rest.find('\\')));
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return EqualsIgnoreCase(n, name);
        });
        if (!known)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ToLowerAscii(a) < ToLowerAscii(b);
    });
    return names;
}

const RegistryData* RegistryFile::FindValue(const Key& key, std::string_view name) {
    for (const auto& [valueName, data] : key.values)
        if (EqualsIgnoreCase(valueName, name))
            return &data;
    return nullptr;
}

// A match keeps its original spelling and gets the new data; a new name is added after the key's
// existing values.
void RegistryFile::SetValue(Key& key, std::string_view name, RegistryData data) {
    for (auto& [valueName, stored] : key.values) {
        if (EqualsIgnoreCase(valueName, name)) {
            stored = std::move(data);
            return;
        }
    }
    key.values.emplace_back(std::string(name), std::move(data));
}

// Only the first match is removed, which is enough because SetValue never stores two names that
// match.
bool RegistryFile::EraseValue(Key& key, std::string_view name) {
    for (auto it = key.values.begin(); it != key.values.end(); ++it) {
        if (EqualsIgnoreCase(it->first, name)) {
            key.values.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace platform
