/*
 * Builds the drive list entries by walking the drive table's letter mask from A to Z, keeping only
 * removable drives and reading each one's volume to label it.
 */
#include "devprep/DriveEntries.h"

namespace devprep {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // find_last_not_of cannot fail here, because a non-blank character was already found.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::vector<DriveEntry> RemovableDriveEntries(const platform::DriveTable& drives) {
    std::vector<DriveEntry> entries;
    const uint32_t mask = drives.Mask();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Bit 0 of the mask is A, bit 2 is C, and so on.
        if (!(mask & (1u << (letter - 'A'))))
            continue;
        const std::string root = std::string(1, letter) + ":\\";
        if (drives.TypeOf(root) != platform::DriveType::Removable)
            continue;
        auto volume = drives.VolumeOf(root);
        if (!volume) {
            entries.push_back({root, std::nullopt});
            continue;
        }
        TUnidad unidad{root, Trimmed(volume->label), drives.Find(letter)->folder, *volume};
        entries.push_back({root + " [" + unidad.label + "]", std::move(unidad)});
    }
    return entries;
}

} // namespace devprep
