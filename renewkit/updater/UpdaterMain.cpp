// renewkit_updater: the updater host program. Loads librenewkit.so, opens a
// session, downloads and installs what is new, and prints every
// notification as a progress line. Ctrl-C cancels the running work (the
// next notification carries the cancel to renewkit).
//
//   renewkit_updater --config-path P --config-name N [--registry]
//                    [--protocol folder|ftp|http] [--library-folder F]
//                    [--library L] [--check]
//
// The password comes from the environment variable RENEWKIT_PASSWORD, never
// from the command line; the variable is removed as soon as it is read. Exit codes: 0 done (or,
// with --check, something new), 1 failed (or nothing new), 2 bad arguments, 130 cancelled.
#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/Path.h"
#include "renewkit/updater/UpdaterHost.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

struct Arguments {
    std::string configPath;
    std::string configName;
    std::string libraryFolder;
    std::string library;
    uint32_t configKind = 1;
    uint32_t protocol = 0;
    bool checkOnly = false;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: renewkit_updater --config-path P --config-name N [--registry] "
                 "[--protocol folder|ftp|http] [--library-folder F] [--library L] [--check]\n");
    return 2;
}

bool Parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto next = [&](std::string& value) {
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        std::string value;
        if (option == "--config-path") {
            if (!next(out.configPath))
                return false;
        } else if (option == "--config-name") {
            if (!next(out.configName))
                return false;
        } else if (option == "--library-folder") {
            if (!next(out.libraryFolder))
                return false;
        } else if (option == "--library") {
            if (!next(out.library))
                return false;
        } else if (option == "--registry") {
            out.configKind = 0;
        } else if (option == "--check") {
            out.checkOnly = true;
        } else if (option == "--protocol") {
            if (!next(value))
                return false;
            if (value == "folder")
                out.protocol = 0;
            else if (value == "ftp")
                out.protocol = 1;
            else if (value == "http")
                out.protocol = 2;
            else
                return false;
        } else {
            return false;
        }
    }
    return !out.configName.empty();
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments))
        return Usage();
    std::string home = platform::ApplicationHome();
    if (arguments.libraryFolder.empty())
        arguments.libraryFolder = home;
    if (arguments.library.empty())
        arguments.library = platform::JoinPath(
            arguments.libraryFolder, "librenewkit" + std::string(platform::kModuleSuffix));
    std::string password = platform::ReadEnvironment("RENEWKIT_PASSWORD").value_or("");
    // Gone at once: the programs the update scripts start must not inherit it.
    (void)platform::WriteEnvironment("RENEWKIT_PASSWORD", std::nullopt);

    std::signal(SIGINT, OnInterrupt);
    bool cancelled = false;
    bool ok = true;
    // Installing renewkit itself ends a round: the library is loaded afresh
    // for the applications after it.
    for (int round = 0; round < 8; ++round) {
        auto host = renewkit::UpdaterHost::Load(arguments.library);
        if (!host) {
            std::fprintf(stderr, "renewkit_updater: %s\n", host.error().context.c_str());
            return 1;
        }
        renewkit::UpdaterHost& updater = **host;
        std::string lastText;
        updater.OnNotification = [&](unsigned message, const renewkit::TUpdNotification& record) {
            std::string text(record.message, strnlen(record.message, sizeof record.message));
            if (message == renewkit::UPD_SCRIPT_BEGIN)
                lastText = text;
            if (message == renewkit::UPD_SCRIPT_PROGRESS && text != lastText) {
                lastText = text;
                std::printf("%s: %s\n", record.application, text.c_str());
            } else {
                std::printf("%s\n", renewkit::UpdaterHost::Describe(message, record).c_str());
            }
            std::fflush(stdout);
            if (g_interrupted && !cancelled) {
                cancelled = true;
                std::printf("cancelling\n");
                updater.Cancel();
            }
        };
        updater.Init(password, arguments.configPath, arguments.configName, arguments.libraryFolder,
                     arguments.configKind, arguments.protocol);
        if (arguments.checkOnly) {
            bool download = updater.CheckDownload() == 1;
            bool install = updater.CheckInstall() == 1;
            std::printf("download: %s\ninstall: %s\n", download ? "yes" : "no",
                        install ? "yes" : "no");
            updater.End();
            return download || install ? 0 : 1;
        }
        if (round == 0 && updater.CheckDownload() == 1)
            ok = updater.Download() == 1;
        bool more = false;
        if (ok && !cancelled && updater.CheckInstall() == 1) {
            ok = updater.Install() == 1;
            more = ok && updater.CheckInstall() == 1;
        }
        updater.End();
        if (cancelled) {
            std::printf("cancelled\n");
            return 130;
        }
        if (!ok || !more)
            break;
    }
    std::printf("%s\n", ok ? "done" : "failed");
    return ok ? 0 : 1;
}
