#pragma once
// The texts the developer test area shows for a drive type.

#include "platform/DriveType.h"

#include <string>

namespace devprep {

// "DISCO EXTRAIBLE." and the like; empty for a type without a text.
std::string DriveTypeText(platform::DriveType type);

} // namespace devprep
