#include "sealkit/EngineSettingsFile.h"

#include "platform/ApplicationHome.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

namespace sealkit {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f';
}

// Undoes the backslash escapes of a key or value (UTF-8 in, UTF-8 out).
std::string Unescape(std::string_view text) {
    std::u16string out;
    std::string run; // plain bytes since the last escape
    auto flush = [&] {
        out += platform::Utf8ToUtf16(run);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            run += text[i];
            continue;
        }
        flush();
        const char next = text[++i];
        switch (next) {
        case 't':
            out += u'\t';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'u': {
            int value = 0;
            bool good = i + 4 < text.size();
            for (std::size_t k = 1; good && k <= 4; ++k) {
                const int digit = platform::HexDigitValue(text[i + k]);
                good = digit >= 0;
                value = value * 16 + digit;
            }
            if (good) {
                out += static_cast<char16_t>(value);
                i += 4;
            } else {
                out += u'u';
            }
            break;
        }
        default:
            run += next;
            break;
        }
    }
    flush();
    return platform::Utf16ToUtf8(out);
}

} // namespace

std::string PropertyValue(std::string_view properties, std::string_view key,
                          std::string_view defaultValue) {
    std::size_t start = 0;
    while (start < properties.size()) {
        std::size_t end = properties.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = properties.size();
        std::string_view line = properties.substr(start, end - start);
        start = end + 1;
        std::size_t i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#' || line[i] == '!')
            continue;
        std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ':' && !IsBlank(line[i])) {
            if (line[i] == '\\')
                ++i;
            ++i;
        }
        std::string lineKey = Unescape(line.substr(keyStart, std::min(i, line.size()) - keyStart));
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i < line.size() && (line[i] == '=' || line[i] == ':'))
            ++i;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (lineKey == key)
            return Unescape(line.substr(std::min(i, line.size())));
    }
    return std::string(defaultValue);
}

std::string EngineSetting(std::string_view key, std::string_view defaultValue) {
    const std::string home = platform::ApplicationHome();
    if (home.empty())
        return std::string(defaultValue);
    auto text = platform::ReadWholeFile(home + "/" + kEngineSettingsFile);
    if (!text)
        return std::string(defaultValue);
    return PropertyValue(*text, key, defaultValue);
}

} // namespace sealkit
