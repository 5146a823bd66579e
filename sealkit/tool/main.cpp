// sealkit: the library's operations for people and scripts.

#include "sealkit/tool/Arguments.h"
#include "sealkit/tool/Commands.h"
#include "sealkit/tool/PasswordSource.h"
#include "sealkit/tool/SealkitLibrary.h"

#include "sealkit/sealkit.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace sealkit::tool;

namespace {

// <home>/jre/bincv/sealkit -> <home>
std::string DefaultHome() {
    // A non-empty SEALKIT_HOME wins over the program's location.
    if (const char* home = std::getenv("SEALKIT_HOME"); home != nullptr && home[0] != '\0')
        return home;
    std::string path = ProgramPath();
    // Drops three path components: "/h/jre/bincv/sealkit" gives "/h/jre/bincv", then "/h/jre",
    // then "/h". A path with no "/" left becomes empty, which stops the loop.
    for (int i = 0; i < 3 && !path.empty(); ++i)
        path = path.substr(0, path.find_last_of('/') == std::string::npos ? 0
                                                                          : path.find_last_of('/'));
    return path;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    // Deliberately no option for a password itself.
    const std::string error =
        ParseArguments(argc, argv, {"help", "notary", "trace"},
                       {"home", "pfx", "index", "format", "timestamp-service", "password-file",
                        "password-fd", "report", "extract", "xml"},
                       args);
    if (!error.empty()) {
        std::fprintf(stderr, "sealkit: %s (see sealkit --help)\n", error.c_str());
        return kUsage;
    }
    // Plain "sealkit" prints the general help to stderr and fails with kUsage; "--help" or "help"
    // print it to stdout and return 0; "sealkit sign --help" prints that command's help.
    if (args.flag("help") || args.command.empty() || args.command == "help") {
        const char* text = HelpText(args.command == "help" ? "" : args.command);
        if (text == nullptr) {
            std::fprintf(stderr, "sealkit: unknown command %s (see sealkit --help)\n",
                         args.command.c_str());
            return kUsage;
        }
        std::fputs(text, args.command.empty() && !args.flag("help") ? stderr : stdout);
        return args.command.empty() && !args.flag("help") ? kUsage : 0;
    }
    static const std::map<std::string, int (*)(const Arguments&)> kCommands = {
        {"sign", Sign}, {"add", Add},         {"verify", Verify},
        {"list", List}, {"encrypt", Encrypt}, {"decrypt", Decrypt}};
    auto command = kCommands.find(args.command);
    if (command == kCommands.end()) {
        std::fprintf(stderr, "sealkit: unknown command %s (see sealkit --help)\n",
                     args.command.c_str());
        return kUsage;
    }
    // The library's trace lines and the engine's diagnostics are for
    // developers; --trace shows them.
    if (!args.flag("trace")) {
        // Both steps run before the library is loaded and initialised. Because SetDiagnosticsAside
        // comes first, a load failure below still reaches the user through ToolErrors.
        SetEnvironment("SEALKIT_TRACE", "off");
        SetDiagnosticsAside();
    }
    if (const std::string failure = LoadSealkitLibrary(MutableLib()); !failure.empty()) {
        std::fprintf(ToolErrors(), "sealkit: cannot load the library: %s\n", failure.c_str());
        // A load failure has its own status 6, apart from kUsage and the commands' results.
        return 6;
    }
    // value_or evaluates DefaultHome even when --home is given.
    const std::string home = args.option("home").value_or(DefaultHome());
    // The library is initialised with the home folder before the command runs and finalised after
    // it, whatever status the command returns.
    Lib().initializecrypto(home.c_str());
    const int status = command->second(args);
    Lib().finalizecrypto();
    return status;
}
