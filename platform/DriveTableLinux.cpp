/*
 * Gives the Linux side of the drive table. Load chooses between a named file, the user's settings
 * file and discovery. FromMounts gives C: to the root folder and hands out letters from D: to
 * removable mounts in mount order. TypeOf and VolumeOf resolve a root through the table and then
 * ask the mount table and the volume functions about the drive's folder.
 */
#include "platform/DriveTable.h"

#include "platform/VolumeDevice.h"
#include "platform/VolumeMountTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool IsBelow(std::string_view path, std::string_view folder) {
    // At least one character must follow the slash, so "/media/x" lies below "/media", but
    // "/media/" and "/mediax" do not.
    return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/';
}

std::string SourceDeviceName(const std::string& source) {
    // Only sources under /dev/ have a device name; others, such as tmpfs or network sources, give
    // an empty one.
    return source.rfind("/dev/", 0) == 0 ? VolumeDeviceName(source) : std::string();
}

fs::path SettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is tried instead; without either there is no
    // settings file.
    if (config && config[0] == '/')
        return fs::path(config) / "kelvora" / "drives";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".config" / "kelvora" / "drives";
    return {};
}

} // namespace

Result<DriveTable> DriveTable::Load() {
    const char* named = std::getenv("KELVORA_DRIVES");
    // The variable counts only when it is set and not empty; an empty value falls through to the
    // next source.
    if (named && *named)
        return ReadFile(named);
    fs::path settings = SettingsFile();
    std::error_code ec;
    // An error while checking whether the file exists counts as absence, so the table is
    // discovered instead.
    if (!settings.empty() && fs::exists(settings, ec))
        return ReadFile(settings.string());
    return Discover();
}

DriveTable DriveTable::Discover() {
    auto mounts = VolumeMountTable::Read();
    // An unreadable mount table gives an empty one, so the table then holds only C:.
    return FromMounts(mounts ? *mounts : VolumeMountTable(), VolumeDiskIsRemovable);
}

DriveTable DriveTable::FromMounts(const VolumeMountTable& mounts,
                                  const std::function<bool(const std::string&)>& isRemovable) {
    DriveTable table;
    (void)table.Add(Drive{'C', std::nullopt, "/", ""});
    std::vector<std::string> taken; // devices and folders that have a letter
    char next = 'D';
    for (const auto& mount : mounts.mounts()) {
        // Only 23 letters, D to Z, can be handed out; any later removable mounts get no letter.
        if (next > 'Z')
            break;
        std::string device = SourceDeviceName(mount.source);
        bool media = IsBelow(mount.mountPoint, "/media") || IsBelow(mount.mountPoint, "/run/media");
        // A mount gets a letter if it lies below a media folder or sits on a removable disk; the
        // root mount is left out because C: already stands for it.
        if (mount.mountPoint == "/" || !(media || (!device.empty() && isRemovable(device))))
            continue;
        // A device mounted twice (bind mounts) gets one letter.
        const std::string& identity = device.empty() ? mount.mountPoint : device;
        if (std::find(taken.begin(), taken.end(), identity) != taken.end())
            continue;
        taken.push_back(identity);
        (void)table.Add(Drive{next++, std::nullopt, mount.mountPoint, ""});
    }
    return table;
}

DriveType DriveTable::TypeOf(std::string_view root) const {
    auto letter = LetterOfRoot(root);
    const Drive* drive = letter ? Find(*letter) : nullptr;
    if (!drive)
        return DriveType::NoRootDir;
    if (drive->type)
        return *drive->type;
    std::error_code ec;
    fs::path real = fs::canonical(drive->folder, ec);
    // A folder that cannot be resolved, or that is not a directory, makes the root count as no
    // drive.
    if (ec || !fs::is_directory(real, ec))
        return DriveType::NoRootDir;
    auto mounts = VolumeMountTable::Read();
    const VolumeMount* mount = mounts ? mounts->Holding(real.string()) : nullptr;
    if (!mount)
        return DriveType::Unknown;
    std::string device =
        drive->device.empty() ? SourceDeviceName(mount->source) : VolumeDeviceName(drive->device);
    return ClassifyDrive({mount->fsType, device, VolumeDiskIsRemovable(device)});
}

Result<VolumeInformation> DriveTable::VolumeOf(std::string_view root) const {
    auto letter = LetterOfRoot(root);
    if (!letter)
        return Error{EINVAL, "not a drive root: " + std::string(root)};
    const Drive* drive = Find(*letter);
    // A root that is not a drive fails as EINVAL, while a valid letter with no drive in the table
    // fails as ENOENT.
    if (!drive)
        return Error{ENOENT, std::string("drive ") + *letter + ": is not defined"};
    return ReadVolumeInformation(drive->folder, drive->device);
}

} // namespace platform
