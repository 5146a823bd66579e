/*
 * Resolves the user's home, configuration, documents and temporary folders from environment
 * variables, the password database and the file system. The home feeds both the configuration
 * folder and the documents lookup, so an unset $HOME with no password entry leaves all three
 * empty. The temporary folder is $TEMP when it already passes the private-folder check, otherwise
 * a per-user folder below $TEMP, $TMPDIR or /tmp.
 */
#include "platform/EnvironmentFolders.h"

#include "platform/AtomicFile.h"
#include "platform/Environment.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// stat follows links, so a link to a folder counts as a folder; an empty path is rejected before
// stat is called.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The newline is not trimmed here because DocumentsFromUserDirs has already split on it; only the
// CR of a CR LF line end is left to strip.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string UserHomeFolder() {
    if (auto home = ReadEnvironmentNonEmpty("HOME"))
        return *home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A fixed buffer: an entry that does not fit makes getpwuid_r fail, and the home is then
    // reported as unknown.
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string UserConfigFolder() {
    // A relative $XDG_CONFIG_HOME is ignored, not resolved against the working folder.
    if (auto config = ReadEnvironmentNonEmpty("XDG_CONFIG_HOME"); config && config->front() == '/')
        return *config;
    const std::string home = UserHomeFolder();
    return home.empty() ? std::string() : JoinPath(home, ".config");
}

Result<std::string> PrivateTemporaryFolder(const std::string& base) {
    // One folder per effective uid, so users sharing a base never share a folder.
    const std::string folder = JoinPath(base, "kelvora-" + std::to_string(::geteuid()));
    if (auto made = MakePrivateFolder(folder); !made)
        return made.error();
    return WithTrailingSeparator(folder);
}

Result<std::string> TemporaryFolder() {
    // $TEMP is taken as it is only when it is private to us; anywhere else
    // (a shared /tmp, another user's folder, a link) it is only the place
    // of our private folder, as $TMPDIR is.
    if (auto temp = ReadEnvironmentNonEmpty("TEMP")) {
        if (CheckPrivateFolder(*temp))
            return WithTrailingSeparator(*temp);
        return PrivateTemporaryFolder(*temp);
    }
    const auto base = ReadEnvironmentNonEmpty("TMPDIR");
    // $TMPDIR is never taken as the folder itself, only as the place of the private one.
    return PrivateTemporaryFolder(base ? *base : "/tmp");
}

std::string DocumentsFromUserDirs(std::string_view text, std::string_view home) {
    std::string found;
    // Every matching line overwrites the result, so the last XDG_DOCUMENTS_DIR wins, and a later
    // unusable one clears an earlier good one.
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = Trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        std::string_view value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        // The '/' check keeps $HOMEWORK from matching; with home /home/a, "$HOME/Docs" gives
        // /home/a/Docs.
        if (value.substr(0, kHome.size()) == kHome &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            found = home.empty() ? std::string()
                                 : std::string(home) + std::string(value.substr(kHome.size()));
        } else if (!value.empty() && value.front() == '/') {
            found = std::string(value);
        } else {
            found.clear();
        }
    }
    // Keeps a lone root intact: "/data/docs//" becomes "/data/docs", but "/" stays "/".
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

std::string DocumentsFolder() {
    const std::string home = UserHomeFolder();
    const std::string config = UserConfigFolder();
    if (!config.empty()) {
        if (auto text = ReadWholeFile(JoinPath(config, "user-dirs.dirs"))) {
            const std::string documents = DocumentsFromUserDirs(*text, home);
            // A path that is not an existing folder, the empty result included, falls through to
            // the home-based choices.
            if (IsFolder(documents))
                return documents;
        }
    }
    if (!home.empty()) {
        const std::string documents = JoinPath(home, "Documents");
        if (IsFolder(documents))
            return documents;
        if (IsFolder(home))
            return home;
    }
    return {};
}

} // namespace platform
