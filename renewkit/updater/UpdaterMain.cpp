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
// from the command line; the variable is removed as soon as it is read.
//
// The last line says how the run ended: "done", or "failed: CAUSE: TEXT"
// with the library's own error text. Exit codes:
//   0    done (with --check: something new)
//   1    a download or an install failed, or an error was reported on the
//        way (with --check: nothing new)
//   2    bad arguments
//   3    the session could not start (the library, its helpers or the
//        configuration could not be loaded, the update folder was refused)
//   4    the update source could not be reached or read
//   130  cancelled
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

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoSession = 3;
constexpr int kExitSourceUnreadable = 4;
constexpr int kExitCancelled = 130;

// The closing line of a run that did not end well.
int Fail(int code, const char* cause, const std::string& text) {
    std::printf("failed: %s%s%s\n", cause, text.empty() ? "" : ": ", text.c_str());
    std::fflush(stdout);
    return code;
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
    return kExitUsage;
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
    // Every error the library reports: how many so far, and the last text.
    int errors = 0;
    std::string lastError;
    // Installing renewkit itself ends a round: the library is loaded afresh
    // for the applications after it.
    for (int round = 0; round < 8; ++round) {
        auto host = renewkit::UpdaterHost::Load(arguments.library);
        if (!host)
            return Fail(kExitNoSession, "the update library could not be loaded",
                        host.error().context);
        renewkit::UpdaterHost& updater = **host;
        std::string lastText;
        updater.OnNotification = [&](unsigned message, const renewkit::TUpdNotification& record) {
            std::string text(record.message, strnlen(record.message, sizeof record.message));
            if (message == renewkit::UPD_ERROR) {
                ++errors;
                lastError = text;
            }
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
        // initUpdate answers nothing: a session that could not start says so
        // only by its error message.
        const int beforeInit = errors;
        updater.Init(password, arguments.configPath, arguments.configName, arguments.libraryFolder,
                     arguments.configKind, arguments.protocol);
        if (errors > beforeInit) {
            updater.End();
            return Fail(kExitNoSession, "the update session could not start", lastError);
        }
        if (arguments.checkOnly) {
            const int beforeCheck = errors;
            bool download = updater.CheckDownload() == 1;
            bool install = updater.CheckInstall() == 1;
            updater.End();
            if (!download && !install && errors > beforeCheck)
                return Fail(kExitSourceUnreadable, "the update source could not be reached or read",
                            lastError);
            std::printf("download: %s\ninstall: %s\n", download ? "yes" : "no",
                        install ? "yes" : "no");
            return download || install ? 0 : kExitFailed;
        }
        if (round == 0) {
            const int beforeCheck = errors;
            if (updater.CheckDownload() == 1) {
                ok = updater.Download() == 1;
            } else if (errors > beforeCheck) {
                updater.End();
                return Fail(kExitSourceUnreadable, "the update source could not be reached or read",
                            lastError);
            }
        }
        bool more = false;
        if (ok && !cancelled && updater.CheckInstall() == 1) {
            ok = updater.Install() == 1;
            more = ok && updater.CheckInstall() == 1;
        }
        updater.End();
        if (cancelled) {
            std::printf("cancelled\n");
            return kExitCancelled;
        }
        if (!ok || !more)
            break;
    }
    if (!ok)
        return Fail(kExitFailed, "the update did not complete", lastError);
    if (errors > 0)
        return Fail(kExitFailed, "errors were reported", lastError);
    std::printf("done\n");
    return 0;
}
