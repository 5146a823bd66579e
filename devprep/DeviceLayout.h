#pragma once
// What the install makes on a drive whose root lies at folder R:
//   R/Corvane           the application folder, the unpack destination
//   R/Corvane/jre       the runtime folder, hidden and system where the
//                       drive's file system has those attributes (FAT)
//   R/Corvane/jre/data  made empty when missing

#include "platform/Result.h"

#include <string>

namespace devprep {

struct DeviceLayout {
    std::string destination;
    std::string runtime;
    std::string data;
};

DeviceLayout LayoutOnDrive(const std::string& driveFolder);

// The three folders with every missing parent.
platform::Result<void> MakeDeviceFolders(const DeviceLayout& layout);

// Read-only cleared below the destination, the runtime folder marked hidden
// and system. As with the commands this stands for, results are not looked
// at: a failure is only written to the standard error.
void ApplyDeviceAttributes(const DeviceLayout& layout);

} // namespace devprep
