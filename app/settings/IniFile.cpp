/*
 * Wraps the platform's private-profile calls for one file and trims read values so that a cut
 * never leaves half a UTF-8 character. Each call stores a count or a success flag for LastResult.
 */
#include "app/settings/IniFile.h"

#include "platform/PrivateProfile.h"

namespace {

// A cut at a byte count may end inside a UTF-8 sequence: drop that
// sequence's leading bytes rather than hand on half a character.
void DropPartialCharacter(std::string& text) {
    // Walks back over trailing continuation bytes (10xxxxxx) to the lead byte and counts them; if
    // only continuation bytes remain, nothing is cut.
    size_t i = text.size();
    size_t continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    if (i == 0)
        return;
    const unsigned char lead = static_cast<unsigned char>(text[i - 1]);
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    // Keeps a complete sequence: a three-byte lead followed by two continuation bytes stays.
    // Followed by only one, continuation + 1 = 2 < 3, so the lead and that byte are dropped.
    if (length > 1 && continuation + 1 < length)
        text.resize(i - 1);
}

} // namespace

std::string IniFile::GetValue(const std::string& key, const std::string& section,
                              const std::string& defaultValue) const {
    // One byte over the limit leaves room for the terminator; a returned length of exactly 254
    // means the value may have been cut mid-character.
    char buffer[kIniValueMax + 1];
    const size_t length =
        platform::ReadProfileString(m_file, section, key, defaultValue, buffer, sizeof buffer);
    std::string value(buffer, length);
    if (length == kIniValueMax)
        DropPartialCharacter(value);
    // Counts bytes left after the trim, not characters.
    m_lastResult = static_cast<long>(value.size());
    return value;
}

std::string IniFile::GetValue(const std::string& key, const std::string& section) const {
    return GetValue(key, section, std::string());
}

bool IniFile::PutValue(const std::string& value, const std::string& key,
                       const std::string& section) {
    const bool written = platform::WriteProfileString(m_file, section, key, value).ok();
    m_lastResult = written ? 1 : 0;
    return written;
}

const std::vector<std::string>& IniFile::ListKeys(const std::string& section) {
    m_keys.clear();
    const auto entries = platform::ReadProfileSection(m_file, section, kIniSectionBuffer);
    for (const std::string& entry : entries) {
        std::string key = entry.substr(0, entry.find('='));
        if (!key.empty())
            m_keys.push_back(std::move(key));
    }
    // Counts every entry read, including those whose empty key was skipped, so it can exceed
    // Keys().size().
    m_lastResult = static_cast<long>(entries.size());
    return m_keys;
}
