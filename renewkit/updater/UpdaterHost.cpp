/*
 * Loads the updater library, binds its seven exports by name and registers a handler on the main
 * message queue that hands each notification record to OnNotification. Load either returns a host
 * with every function pointer bound and the handler registered, or an error naming the file or the
 * first missing export. The destructor removes the handler, because the handler holds a raw
 * pointer to the host. MessageName and Describe are static and turn a message id and its record
 * into one line of text.
 */
#include "renewkit/updater/UpdaterHost.h"

#include <cstring>

namespace renewkit {

namespace {

// Leaves function untouched and records name in missing when the export is absent.
template <typename F>
bool Bind(const platform::Module& library, const char* name, F& function, std::string& missing) {
    auto found = library.Find<F>(name);
    if (!found) {
        missing = name;
        return false;
    }
    function = *found;
    return true;
}

// A field's text, up to its zero or its end.
std::string Field(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

} // namespace

platform::Result<std::unique_ptr<UpdaterHost>> UpdaterHost::Load(const std::string& libraryPath) {
    auto library = platform::Module::Load(libraryPath);
    if (!library)
        return library.error();
    std::unique_ptr<UpdaterHost> host(new UpdaterHost);
    host->m_library = std::move(*library);
    std::string missing;
    const platform::Module& m = host->m_library;
    // The || chain stops at the first absent export, so the error names only that one, e.g. "path
    // lacks downloadUpdate"; m_handle is still 0 then, so the destructor removes nothing.
    if (!Bind(m, "initUpdate", host->m_init, missing) ||
        !Bind(m, "checkUpdateDownload", host->m_checkDownload, missing) ||
        !Bind(m, "checkUpdateInstall", host->m_checkInstall, missing) ||
        !Bind(m, "downloadUpdate", host->m_download, missing) ||
        !Bind(m, "installUpdate", host->m_install, missing) ||
        !Bind(m, "cancelUpdate", host->m_cancel, missing) ||
        !Bind(m, "endUpdate", host->m_end, missing))
        return platform::Error{ENOENT, libraryPath + " lacks " + missing};
    // The raw pointer stays valid because the host sits on the heap behind the unique_ptr and the
    // destructor removes this handler before the host is freed.
    UpdaterHost* self = host.get();
    host->m_handle = platform::MessageQueue::Main().AddHandler(
        [self](unsigned id, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            // lParam carries the record's address; a zero lParam or an unset OnNotification is
            // skipped, and the handler answers 0 either way.
            if (self->OnNotification && lParam)
                self->OnNotification(id, *reinterpret_cast<const TUpdNotification*>(lParam));
            return 0;
        });
    return host;
}

UpdaterHost::~UpdaterHost() {
    if (m_handle)
        platform::MessageQueue::Main().RemoveHandler(m_handle);
}

std::string UpdaterHost::MessageName(unsigned message) {
    switch (message) {
    case UPD_ERROR:
        return "UPD_ERROR";
    case UPD_DOWNLOAD_BEGIN:
        return "UPD_DOWNLOAD_BEGIN";
    case UPD_DOWNLOAD_PROGRESS:
        return "UPD_DOWNLOAD_PROGRESS";
    case UPD_DOWNLOAD_END:
        return "UPD_DOWNLOAD_END";
    case UPD_SCRIPT_BEGIN:
        return "UPD_SCRIPT_BEGIN";
    case UPD_SCRIPT_PROGRESS:
        return "UPD_SCRIPT_PROGRESS";
    case UPD_SCRIPT_END:
        return "UPD_SCRIPT_END";
    default:
        return "message " + std::to_string(message);
    }
}

// Example: application "app", version "2.0", position 512 and maximum 2048 with
// UPD_DOWNLOAD_PROGRESS give "app 2.0: received 512/2048"; an empty version drops the space and
// version.
std::string UpdaterHost::Describe(unsigned message, const TUpdNotification& record) {
    std::string who = Field(record.application, sizeof record.application);
    std::string version = Field(record.version, sizeof record.version);
    if (!version.empty())
        who += " " + version;
    std::string text = Field(record.message, sizeof record.message);
    std::string counts = std::to_string(record.position) + "/" + std::to_string(record.maximum);
    switch (message) {
    case UPD_ERROR:
        return who + ": error: " + text;
    case UPD_DOWNLOAD_BEGIN:
        return who + ": download of " + std::to_string(record.maximum) + " bytes";
    case UPD_DOWNLOAD_PROGRESS:
        return who + ": received " + counts;
    case UPD_DOWNLOAD_END:
        return who + ": downloaded " + std::to_string(record.maximum) + " bytes";
    case UPD_SCRIPT_BEGIN:
        return who + ": script \"" + text + "\", " + std::to_string(record.maximum) + " lines";
    // Status texts of the script come with this message too; the record
    // keeps the last one, so a host shows it when it changes.
    case UPD_SCRIPT_PROGRESS:
        return who + ": script " + counts;
    case UPD_SCRIPT_END:
        return who + ": script done";
    default:
        // Unknown ids fall through to MessageName and read as "message N".
        return who + ": " + MessageName(message);
    }
}

} // namespace renewkit
