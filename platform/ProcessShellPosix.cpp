#include "platform/ProcessShell.h"

#include "platform/CommandLine.h"
#include "platform/Process.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// scheme "://" rest, the scheme being a letter followed by letters, digits,
// '+', '-' or '.'.
bool IsAddress(std::string_view text) {
    size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// A relative name becomes absolute against the current folder, where it
// was looked at: the child may run in another folder, a name without '/'
// would be looked up in PATH, and a leading '-' would read as an option.
bool MakeAbsolute(std::string& path) {
    if (path.front() == '/')
        return true;
    char* here = getcwd(nullptr, 0);
    if (!here)
        return false;
    path = std::string(here) + "/" + path;
    std::free(here);
    return true;
}

std::vector<std::string> OpenerCommand() {
    const char* opener = std::getenv(kDocumentOpenerVariable);
    if (opener && *opener) {
        auto arguments = SplitCommandLine(opener);
        if (!arguments.empty())
            return arguments;
    }
    return {"xdg-open"};
}

} // namespace

bool OpenWithShell(std::string_view file, std::string_view parameters,
                   std::string_view workingFolder) {
    if (file.empty())
        return false;

    StartOptions options;
    options.workingFolder = std::string(workingFolder);
    options.ownSession = true;

    std::vector<std::string> arguments;
    std::string path(file);
    if (IsAddress(file)) {
        arguments = OpenerCommand();
        arguments.push_back(std::move(path));
    } else {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !MakeAbsolute(path))
            return false;
        if (S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) {
            arguments.push_back(std::move(path));
            for (auto& parameter : SplitCommandLine(parameters))
                arguments.push_back(std::move(parameter));
        } else {
            arguments = OpenerCommand();
            arguments.push_back(std::move(path));
        }
    }

    auto started = Process::Start(arguments, options);
    if (!started)
        return false;
    started->Detach();
    return true;
}

} // namespace platform
