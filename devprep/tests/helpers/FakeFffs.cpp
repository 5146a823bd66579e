// A stand-in for the USB device's driver library: drive E holds a prepared
// secure zone, and every drive's disk is 1000 + its letter's code bytes.
// Built a second time without getSizePhysicalDrive (FFFS_WITHOUT_SIZE).
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t checkStore(int32_t letter) {
    return letter == 'E' ? 1 : 0;
}

#ifndef FFFS_WITHOUT_SIZE
extern "C" __attribute__((visibility("default"))) int32_t getSizePhysicalDrive(int32_t letter) {
    return 1000 + letter;
}
#endif
