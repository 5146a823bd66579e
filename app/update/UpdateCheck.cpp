/*
 * Runs the update check end to end: the version download and comparison, the question, the checked
 * installer download, making the installer executable and starting it detached with the home's
 * drive letter.
 */
#include "app/update/UpdateCheck.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/update/CDownloadSignedService.h"
#include "platform/DriveTable.h"
#include "platform/Process.h"
#include "ui/DialogResult.h"
#include "ui/MessageBox.h"

#include <filesystem>

namespace {

// A folder holds path when the two are equal or path continues past it with '/': "/home/a" holds
// "/home/a/b" but not "/home/ab". The root folder holds every absolute path.
bool IsInside(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

} // namespace

// Trailing slashes are trimmed before matching and the longest holding folder wins; with C: at "/"
// and H: at the home, the home gives "H:". A table that cannot load gives an empty string.
std::string DriveOfFolder(const std::string& path) {
    auto table = platform::DriveTable::Load();
    if (!table)
        return {};
    const platform::Drive* best = nullptr;
    for (const platform::Drive& drive : table->drives()) {
        std::string folder = drive.folder;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (IsInside(path, folder) && (!best || folder.size() > best->folder.size()))
            best = &drive;
    }
    return best ? std::string(1, best->letter) + ":" : std::string();
}

UpdateCheckResult RunUpdateCheck(ui::Dialog* owner, bridge::Signature::SignatureService* signatures,
                                 const std::string& runningVersion, const std::string& home,
                                 const UpdateSettings& settings) {
    UpdateCheckResult result;
    CDownloadVersionUpdate update(signatures, owner, settings);
    if (update.IsUpToDate(runningVersion))
        return result;
    result.offered = true;
    const std::string question =
        LangStringOr(ids::IDS_UPDATE_QUESTION,
                     "Se ha detectado una nueva version del programa , ¿desea actualizarse?");
    if (ui::ShowMessageBox(owner, question, ui::MessageButtons::YesNo, ui::MessageIcon::Question) !=
        ui::kIdYes)
        return result;
    // The digest is copied into the by-value parameter before the download, because this object's
    // DownloadFrom rereads m_updaterSha256 from the installer it receives.
    if (!update.DownloadInstaller(update.UpdaterSha256()))
        return result;
    // Executable only now, after its signature and its signer's status held.
    std::error_code error;
    std::filesystem::permissions(update.ContentPath(), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, error);
    if (error)
        return result;
    auto started = platform::Process::Start({update.ContentPath(), DriveOfFolder(home)});
    if (!started)
        return result;
    started->Detach();
    result.started = true;
    return result;
}
