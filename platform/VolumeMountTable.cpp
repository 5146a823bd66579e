/*
 * The mount table is read from /proc/self/mountinfo, one mount per line. Lines that do not parse
 * are skipped. Escaped path fields are decoded. Holding then takes the longest mount point at or
 * above a path.
 */
#include "platform/VolumeMountTable.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

// The kernel writes blanks, tabs, line ends and backslashes in paths as
// three octal digits after a backslash ("\040").
std::string DecodeOctal(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded; anything else, including a
        // backslash too close to the end, is copied as written.
        if (text[i] == '\\' && i + 3 < text.size()) {
            auto d = [&](size_t k) { return text[i + k] >= '0' && text[i + k] <= '7'; };
            if (d(1) && d(2) && d(3)) {
                // The three digits are a base-8 value. For example, "\040" gives 0*64 + 4*8 + 0 =
                // 32, a blank.
                out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                                (text[i + 3] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        // Only blanks separate fields. Blanks inside paths are written as \040, so no field is
        // split.
        size_t start = line.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

bool ParseLine(std::string_view line, VolumeMount& mount) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    auto fields = SplitBlanks(line);
    if (fields.size() < 7)
        return false;
    // Optional fields start at index 6 and run up to the "-" separator. The type and the source
    // are the two fields after it. A line without them is rejected.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-")
        ++dash;
    if (dash + 2 >= fields.size())
        return false;
    auto numbers = fields[2];
    auto colon = numbers.find(':');
    if (colon == std::string_view::npos)
        return false;
    try {
        // stoul throws on non-numeric text, and the catch turns that into a skipped line.
        mount.major = static_cast<unsigned>(std::stoul(std::string(numbers.substr(0, colon))));
        mount.minor = static_cast<unsigned>(std::stoul(std::string(numbers.substr(colon + 1))));
    } catch (...) {
        return false;
    }
    mount.mountPoint = DecodeOctal(fields[4]);
    mount.fsType = DecodeOctal(fields[dash + 1]);
    mount.source = DecodeOctal(fields[dash + 2]);
    // A mount point that does not start with '/' is dropped, which keeps Holding's prefix test
    // meaningful.
    return !mount.mountPoint.empty() && mount.mountPoint[0] == '/';
}

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
    // The root folder is handled on its own, since the '/' after the prefix would otherwise be
    // looked for one character too far.
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    if (path.substr(0, folder.size()) != folder)
        return false;
    // The prefix must end at a path boundary: /mnt/a holds /mnt/a/x but not /mnt/ab.
    return path.size() == folder.size() || path[folder.size()] == '/';
}

} // namespace

Result<VolumeMountTable> VolumeMountTable::Read() {
    std::ifstream in("/proc/self/mountinfo");
    if (!in)
        return Error::FromErrno("reading /proc/self/mountinfo");
    std::ostringstream text;
    // Reading the whole file first lets Parse work on a single in-memory view.
    text << in.rdbuf();
    return Parse(text.str());
}

VolumeMountTable VolumeMountTable::Parse(std::string_view mountinfo) {
    VolumeMountTable table;
    size_t pos = 0;
    while (pos < mountinfo.size()) {
        size_t end = mountinfo.find('\n', pos);
        if (end == std::string_view::npos)
            end = mountinfo.size();
        VolumeMount mount;
        if (ParseLine(mountinfo.substr(pos, end - pos), mount))
            table.m_mounts.push_back(std::move(mount));
        // The position moves past the newline. A final line without one ends the loop because end
        // is then the size.
        pos = end + 1;
    }
    return table;
}

const VolumeMount* VolumeMountTable::Holding(std::string_view path) const {
    const VolumeMount* best = nullptr;
    for (const auto& mount : m_mounts) {
        if (!IsAtOrBelow(path, mount.mountPoint))
            continue;
        // Using >= lets a later mount on the same point replace an earlier one. mountinfo lists
        // mounts in mount order, so the last one, which hides the others, is the one returned.
        if (!best || mount.mountPoint.size() >= best->mountPoint.size())
            best = &mount;
    }
    return best;
}

} // namespace platform
