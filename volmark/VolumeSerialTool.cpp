#include "volmark/VolumeSerialTool.h"

#include "platform/DriveTable.h"
#include "platform/VolumeInformation.h"

#include <cstring>
#include <ostream>

namespace volmark {

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

// A table file or a path may hold line ends; the message stays one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = '?';
    return text;
}

int Fail(std::ostream& err, const std::string& what, const platform::Error& error) {
    std::string message = "volmark: " + what + ": " + error.context;
    if (error.code != 0)
        message += std::string(" (") + std::strerror(error.code) + ")";
    err << OneLine(message) << '\n';
    return kFailed;
}

} // namespace

int RunVolumeSerialTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0].empty()) {
        err << "usage: volmark <drive>   (a drive letter such as C or C:, or an absolute path)\n";
        return kUsage;
    }
    const std::string& arg = args[0];

    // Linux addition: a drive letter cannot be '/', so an absolute path is
    // never mistaken for one.
    if (arg[0] == '/') {
        auto info = platform::ReadVolumeInformation(arg);
        if (!info)
            return Fail(err, arg, info.error());
        out << info->serial;
        return 0;
    }

    std::string root = std::string(1, arg[0]) + ":\\";
    auto table = platform::DriveTable::Load();
    if (!table)
        return Fail(err, root, table.error());
    auto info = table->VolumeOf(root);
    if (!info)
        return Fail(err, root, info.error());
    out << info->serial;
    return 0;
}

} // namespace volmark
