/*
 * Turns typed INI reads and writes into text calls on the platform's private-profile functions,
 * working out the file name afresh on every call. SetFileLocation fixes the folder once, and
 * FullFileName joins it with the file name. ReadStr and WriteStr are the only paths to the file;
 * the typed methods turn values into text around them and fall back to the caller's default when a
 * stored text does not parse. getSectionsNames reads the section list into a buffer it grows until
 * the list fits.
 */
#include "renewkit/TIniEditor.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"
#include "platform/PrivateProfile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace renewkit {

namespace {

// A text that is a whole decimal number, with an optional fraction or
// exponent; blanks are not part of a number.
bool ParseNumber(std::string_view text, double& value) {
    // The plus is dropped because from_chars takes a minus sign but not a plus: "+5" parses as 5,
    // while "+" alone becomes empty and fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // The whole text must be used and the value finite: "12abc" stops early and "1e999" is out of
    // range, so both fail; "inf" and "nan" parse but fail isfinite.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

} // namespace

std::string TIniEditor::WindowsFolder() {
    if (auto windir = platform::ReadEnvironmentNonEmpty("WINDIR"))
        return platform::WithTrailingSeparator(*windir);
    std::string config = platform::UserConfigFolder();
    if (config.empty()) {
        auto temporary = platform::TemporaryFolder();
        // "windows/" is joined to the temporary folder with no separator of its own;
        // "/tmp/windows/" is the last fallback when there is no temporary folder either.
        return temporary ? *temporary + "windows/" : std::string("/tmp/windows/");
    }
    return platform::WithTrailingSeparator(
        platform::JoinPath(platform::JoinPath(config, "kelvora"), "windows"));
}

std::string TIniEditor::SystemFolder() {
    // Relies on WindowsFolder's trailing separator: with WINDIR set to /w this gives /w/system32/.
    return platform::WithTrailingSeparator(WindowsFolder() + "system32");
}

void TIniEditor::SetFileLocation(FileLocation location) {
    // Only m_folder is used by FullFileName; m_location just records the choice, so an editor
    // never given a location keeps an empty folder.
    m_location = location;
    switch (location) {
    case FileLocation::ApplicationPath: {
        // When the program's own path cannot be found the folder stays empty, and names then act
        // as with PathInFileName.
        auto program = platform::ExecutablePath();
        m_folder =
            program ? platform::WithTrailingSeparator(platform::FolderOf(*program)) : std::string();
        break;
    }
    case FileLocation::WindowsPath:
        m_folder = WindowsFolder();
        break;
    case FileLocation::PathInFileName:
        m_folder.clear();
        break;
    }
}

std::string TIniEditor::FullFileName() const {
    std::string name;
    // A second character of ':' counts as a drive part, as in "C:cfg.ini", and the folder is then
    // ignored.
    bool hasDrive = m_fileName.size() > 1 && m_fileName[1] == ':';
    if (m_folder.empty() || hasDrive) {
        name = m_fileName;
    } else if (!m_fileName.empty() && m_fileName.front() == '/') {
        // The leading '/' is dropped so the folder's trailing separator is not doubled: folder
        // "/opt/app/" with "/cfg.ini" gives "/opt/app/cfg.ini".
        name = m_folder + m_fileName.substr(1);
    } else {
        name = m_folder + m_fileName;
    }
    // The whole name is tested, folder included: folder "/opt/v1.2/" with "settings" already holds
    // a '.', so no ".INI" is added.
    if (name.find('.') == std::string::npos)
        name += ".INI";
    // A bare name is looked for where the platform keeps such INI files.
    if (name.find('/') == std::string::npos && !(name.size() > 1 && name[1] == ':'))
        name = WindowsFolder() + name;
    return name;
}

std::string TIniEditor::ReadStr(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    // Reads need a key even though writes accept an empty one; on any empty part the default comes
    // back without touching the file.
    if (section.empty() || key.empty() || m_fileName.empty())
        return std::string(defaultValue);
    return platform::ReadProfileString(FullFileName(), section, key, defaultValue);
}

void TIniEditor::WriteStr(std::string_view section, std::string_view key,
                          std::string_view value) const {
    if (section.empty() || m_fileName.empty())
        return;
    // Write failures are not reported: callers treat settings as best effort.
    if (!value.empty()) {
        if (!key.empty())
            (void)platform::WriteProfileString(FullFileName(), section, key, value);
    } else if (!key.empty()) {
        (void)platform::EraseProfileKey(FullFileName(), section, key);
    } else {
        (void)platform::EraseProfileSection(FullFileName(), section);
    }
}

bool TIniEditor::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // The default goes down as "True" or "False", so a missing key passes the same test as a
    // stored one; any other text, such as "on" or "2", reads as false.
    std::string text = ReadStr(section, key, defaultValue ? "True" : "False");
    // Only ASCII letters are upper-cased, which makes "true", "Yes" and "TRUE" equal.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text == "TRUE" || text == "YES" || text == "1";
}

void TIniEditor::WriteBool(std::string_view section, std::string_view key, bool value) const {
    WriteStr(section, key, value ? "True" : "False");
}

int TIniEditor::ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
    // The default goes down as its decimal text, so a missing key parses back to that same number.
    std::string text = ReadStr(section, key, std::to_string(defaultValue));
    double value = 0;
    if (!ParseNumber(text, value))
        return defaultValue;
    // Fractions are cut toward zero: "3.9" gives 3 and "-3.9" gives -3; "1e10" lies beyond int and
    // gives the default.
    double whole = std::trunc(value);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(whole);
}

void TIniEditor::WriteInt(std::string_view section, std::string_view key, int value) const {
    WriteStr(section, key, std::to_string(value));
}

char TIniEditor::ReadChar(std::string_view section, std::string_view key, char defaultValue) const {
    // A zero default character goes down as an empty text, and a value that comes back empty reads
    // as '\0' rather than as the default.
    std::string text = ReadStr(section, key, std::string(defaultValue ? 1 : 0, defaultValue));
    return text.empty() ? '\0' : text.front();
}

void TIniEditor::WriteChar(std::string_view section, std::string_view key, char value) const {
    // Writing '\0' passes an empty value, which WriteStr takes as deleting the key.
    WriteStr(section, key, std::string(value ? 1 : 0, value));
}

std::string TIniEditor::FormatReal(double value) {
    char text[64];
    // 64 bytes hold any %.15G result, which is at most 15 digits plus sign, point and exponent:
    // 0.1 gives "0.1" and 1e20 gives "1E+20".
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

double TIniEditor::ReadReal(std::string_view section, std::string_view key,
                            double defaultValue) const {
    std::string text = ReadStr(section, key, FormatReal(defaultValue));
    double value = 0;
    // A stored text that does not parse, or is not finite, yields the default.
    return ParseNumber(text, value) ? value : defaultValue;
}

void TIniEditor::WriteReal(std::string_view section, std::string_view key, double value) const {
    WriteStr(section, key, FormatReal(value));
}

void TIniEditor::EraseEntry(std::string_view section, std::string_view key) const {
    WriteStr(section, key, {});
}

void TIniEditor::EraseSection(std::string_view section) const {
    WriteStr(section, {}, {});
}

void TIniEditor::getSectionsNames(std::vector<std::string>& list) const {
    if (m_fileName.empty())
        return;
    std::string file = FullFileName();
    // The list is cut at size-2 when it does not fit: grow until it does.
    for (size_t size = 2048;; size *= 2) {
        std::string buffer(size, '\0');
        size_t length = platform::ReadProfileSectionNames(file, buffer.data(), buffer.size());
        // The loop stops once the returned length leaves room for the closing terminators, or at
        // 64 MiB, where what was read is split as it stands; sizes go 2048, 4096, 8192 and so on.
        if (length + 2 < size || size >= (size_t(1) << 26)) {
            // Names are separated by zero bytes; splitting stops at length, so the list's closing
            // terminator adds no empty name.
            for (size_t start = 0; start < length;) {
                size_t end = buffer.find('\0', start);
                // A last name with no terminator inside length is taken up to length.
                if (end == std::string::npos || end > length)
                    end = length;
                list.emplace_back(buffer.substr(start, end - start));
                start = end + 1;
            }
            return;
        }
    }
}

} // namespace renewkit
