#pragma once
// The wrapper of the secure-zone driver library of the USB device
// (libfffs.so in devprep's folder). The library is loaded for each call and
// released right after it. Entry points, looked up by name, take the drive
// letter ("F") in a 32-bit slot and return a 32-bit integer:
//   checkStore            1 when the drive holds a prepared secure zone;
//   getSizePhysicalDrive  the size of the drive's physical disk.
// LogicalDriver '0' (no drive) or a library that cannot be loaded gives
// false / -1. A missing entry point is an assertion failure of the wrapper:
// it goes to OnAssertion (and the standard error) and the call gives
// false / -1.

#include <cstdint>
#include <functional>
#include <string>

namespace devprep {

// One integer percent.
using TNotifyProgress = std::function<void(int percent)>;

class TPartition_cdll {
public:
    static constexpr const char* kLibraryName = "libfffs.so";

    // folder: where the library lies (devprep's folder).
    explicit TPartition_cdll(std::string folder) : m_folder(std::move(folder)) {}

    char LogicalDriver = '0';
    TNotifyProgress OnProgress;
    std::function<void(const std::string& text)> OnAssertion;

    bool checkStore() const;
    int32_t getSizePhysicalDrive() const;

private:
    // made is false when the entry point could not be called.
    struct Call {
        bool made = false;
        int32_t result = -1;
    };
    Call CallEntry(const char* entry) const;

    std::string m_folder;
};

} // namespace devprep
