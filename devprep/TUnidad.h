#pragma once
// A removable drive that holds a readable volume, as the drive list keeps it.

#include "platform/VolumeInformation.h"

#include <string>

namespace devprep {

// Label, serial, longest name, flags and file-system name of the volume.
using TVolumeInformation = platform::VolumeInformation;

struct TUnidad {
    std::string root;   // "X:\"
    std::string label;  // the volume label without surrounding blanks
    std::string folder; // where the drive's root lies on this system
    TVolumeInformation volume;
};

} // namespace devprep
