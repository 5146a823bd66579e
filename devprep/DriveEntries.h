#pragma once
// The entries of the drive list: every removable drive of the drive table,
// A to Z. A drive whose volume can be read is "X:\ [label]" with its
// TUnidad; one without (no medium) is the root alone, without one.

#include "devprep/TUnidad.h"
#include "platform/DriveTable.h"

#include <optional>
#include <string>
#include <vector>

namespace devprep {

struct DriveEntry {
    std::string text;
    std::optional<TUnidad> unidad;
};

std::vector<DriveEntry> RemovableDriveEntries(const platform::DriveTable& drives);

} // namespace devprep
