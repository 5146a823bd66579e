/*
 * Turns each request into one call of a named entry point in the driver library: CallEntry loads
 * the library from m_folder, looks up the entry and passes it the drive letter, and checkStore and
 * getSizePhysicalDrive turn a call that was not made into false or -1.
 */
#include "devprep/TPartition_cdll.h"

#include "platform/Module.h"
#include "platform/Path.h"

#include <cstdio>

namespace devprep {

TPartition_cdll::Call TPartition_cdll::CallEntry(const char* entry) const {
    // '0' stands for no drive, so no library is loaded.
    if (LogicalDriver == '0')
        return {};
    auto library = platform::Module::Load(platform::JoinPath(m_folder, kLibraryName));
    if (!library)
        return {};
    using Entry = int32_t (*)(int32_t letter);
    auto function = library->Find<Entry>(entry);
    if (!function) {
        const std::string text = std::string("Assertion failed: ") + entry + " not found in " +
                                 kLibraryName + " (TPartition_cdll)";
        std::fprintf(stderr, "devprep: %s\n", text.c_str());
        if (OnAssertion)
            OnAssertion(text);
        return {};
    }
    // The library goes when this call ends.
    return {true, (*function)(static_cast<unsigned char>(LogicalDriver))};
}

bool TPartition_cdll::checkStore() const {
    Call call = CallEntry("checkStore");
    // Only the answer 1 counts; any other result gives false.
    return call.made && call.result == 1;
}

int32_t TPartition_cdll::getSizePhysicalDrive() const {
    Call call = CallEntry("getSizePhysicalDrive");
    return call.made ? call.result : -1;
}

} // namespace devprep
