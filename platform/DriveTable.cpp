/*
 * Reads drive tables in a portable way. Parse splits the text into lines and each line into
 * fields, checks the letter, type and absolute folder, and adds the drive through Add. Add keeps
 * the drives sorted by letter with at most one drive per letter. Errors carry the origin and line
 * number. LetterOfRoot, Mask and Find answer questions about letters for the table that results.
 */
#include "platform/DriveTable.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

char UpperLetter(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Blank-separated fields; "..." keeps blanks inside one field. False when
// a quote is left open.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            return true;
        std::string field;
        if (line[i] == '"') {
            // A quoted field ends at the next quote; a quote left open fails the whole line.
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            field = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                field.push_back(line[i++]);
        }
        fields.push_back(std::move(field));
    }
}

// All line errors are EINVAL with an "origin:line: what" text, whatever caused them.
Error LineError(std::string_view origin, int line, std::string_view what) {
    return Error{EINVAL,
                 std::string(origin) + ":" + std::to_string(line) + ": " + std::string(what)};
}

} // namespace

Result<DriveTable> DriveTable::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error::FromErrno("reading the drive table " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

Result<DriveTable> DriveTable::Parse(std::string_view text, std::string_view origin) {
    DriveTable table;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = TrimBlanks(text.substr(pos, end - pos));
        // Past the last line pos can step beyond the end of the text, which ends the loop.
        pos = end + 1;
        // Blank lines and comment lines are counted too, so the number in an error matches the
        // line in the file.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;

        std::vector<std::string> fields;
        if (!SplitFields(line, fields))
            return LineError(origin, number, "unclosed quote");
        if (fields.size() < 3 || fields.size() > 4)
            return LineError(origin, number, "expected <letter>: <type> <folder> [<device>]");
        auto letter = LetterOfRoot(fields[0]);
        // The size limit accepts only "X" and "X:" in a table file, although LetterOfRoot also
        // takes "X:\" and "X:/".
        if (!letter || fields[0].size() > 2)
            return LineError(origin, number, "not a drive letter: " + fields[0]);
        Drive drive;
        drive.letter = *letter;
        // "auto" leaves the type empty so the system decides. NoRootDir is refused because it
        // marks a root that is not a drive.
        if (!EqualsIgnoreCase(fields[1], "auto")) {
            drive.type = ParseDriveTypeName(fields[1]);
            if (!drive.type || *drive.type == DriveType::NoRootDir)
                return LineError(origin, number, "unknown drive type: " + fields[1]);
        }
        drive.folder = fields[2];
        if (drive.folder.empty() || drive.folder[0] != '/')
            return LineError(origin, number, "the folder must be absolute: " + drive.folder);
        if (fields.size() == 4)
            drive.device = fields[3];
        // A letter defined twice fails with the line of its second definition.
        if (auto added = table.Add(std::move(drive)); !added)
            return LineError(origin, number, added.error().context);
    }
    return table;
}

Result<void> DriveTable::Add(Drive drive) {
    // lower_bound finds the sorted place, so adding D to a table with C and E puts it between
    // them.
    auto at = std::lower_bound(m_drives.begin(), m_drives.end(), drive.letter,
                               [](const Drive& d, char letter) { return d.letter < letter; });
    if (at != m_drives.end() && at->letter == drive.letter)
        return Error{EEXIST, std::string("drive ") + drive.letter + ": is defined twice"};
    m_drives.insert(at, std::move(drive));
    return {};
}

std::optional<char> DriveTable::LetterOfRoot(std::string_view root) {
    if (root.empty() || !IsLetter(root[0]))
        return std::nullopt;
    std::string_view rest = root.substr(1);
    if (!rest.empty()) {
        if (rest[0] != ':')
            return std::nullopt;
        rest.remove_prefix(1);
    }
    // A single slash of either kind after the colon is dropped, so "d:\" becomes 'D'. Other text
    // after it fails, so "d:\x" is refused.
    if (!rest.empty() && (rest == "\\" || rest == "/"))
        rest = {};
    if (!rest.empty())
        return std::nullopt;
    return UpperLetter(root[0]);
}

uint32_t DriveTable::Mask() const {
    uint32_t mask = 0;
    for (const auto& drive : m_drives)
        mask |= 1u << (drive.letter - 'A');
    return mask;
}

const Drive* DriveTable::Find(char letter) const {
    // Letters are stored in upper case, so 'e' finds drive E.
    letter = UpperLetter(letter);
    for (const auto& drive : m_drives)
        if (drive.letter == letter)
            return &drive;
    return nullptr;
}

} // namespace platform
