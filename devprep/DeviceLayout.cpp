/*
 * Derives the three install folders from a drive folder, each nested in the one before it, then
 * creates them and sets their file attributes. ApplyDeviceAttributes acts on the folders that
 * MakeDeviceFolders creates, so it comes after it.
 */
#include "devprep/DeviceLayout.h"

#include "platform/FileAttributes.h"
#include "platform/Path.h"

#include <cstdio>
#include <filesystem>

namespace devprep {

DeviceLayout LayoutOnDrive(const std::string& driveFolder) {
    DeviceLayout layout;
    layout.destination = platform::JoinPath(driveFolder, "Corvane");
    layout.runtime = platform::JoinPath(layout.destination, "jre");
    layout.data = platform::JoinPath(layout.runtime, "data");
    return layout;
}

platform::Result<void> MakeDeviceFolders(const DeviceLayout& layout) {
    // The folders are made from the outer one inward, and create_directories also makes any
    // missing parents. The first failure stops the rest and returns its error code together with
    // the folder.
    for (const std::string* folder : {&layout.destination, &layout.runtime, &layout.data}) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error)
            return platform::Error{error.value(), "make " + *folder};
    }
    return {};
}

void ApplyDeviceAttributes(const DeviceLayout& layout) {
    if (auto cleared = platform::ClearReadOnlyBelow(layout.destination); !cleared)
        std::fprintf(stderr, "devprep: %s\n", cleared.error().context.c_str());
    if (auto marked = platform::MarkHiddenSystem(layout.runtime); !marked)
        std::fprintf(stderr, "devprep: %s\n", marked.error().context.c_str());
}

} // namespace devprep
