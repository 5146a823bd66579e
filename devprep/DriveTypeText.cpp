/*
 * Maps each drive type to the text shown for it, with one fixed string per case of the switch.
 */
#include "devprep/DriveTypeText.h"

namespace devprep {

std::string DriveTypeText(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Unknown:
        return "The drive type cannot be determined.";
    case platform::DriveType::NoRootDir:
        return "The root directory does not exist.";
    case platform::DriveType::Removable:
        return "DISCO EXTRAIBLE.";
    case platform::DriveType::Fixed:
        return "DISCO FIJO.";
    case platform::DriveType::Remote:
        return "DISCO REMOTO.";
    case platform::DriveType::CdRom:
        return "CD-ROM.";
    case platform::DriveType::RamDisk:
        return "DISCO RAM.";
    }
    // Reached only for a value outside the listed cases, which yields an empty text.
    return {};
}

} // namespace devprep
