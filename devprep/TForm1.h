#pragma once
// devprep's window: the removable drives, "Habilitar unidad", the install of
// the package beside the program onto the chosen drive, the "INT" mode's
// controls and the developer test area.
//
// The window asks its setup for everything outside it: the folder where
// corvane.zip and libfffs.so lie, the command line, and the drive table
// (read again at each refresh).

#include "devprep/DriveEntries.h"
#include "platform/DriveTable.h"
#include "platform/Result.h"
#include "ui/Dialog.h"
#include "ui/ResourceSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devprep {

struct TForm1Setup {
    std::string programFolder;
    std::vector<std::string> arguments; // after the program's name
    std::function<platform::Result<platform::DriveTable>()> loadDrives = platform::DriveTable::Load;
};

class TForm1 : public ui::Dialog {
public:
    static constexpr const char* kPackageName = "corvane.zip";

    // resources: devprep's, in the window's language (DevprepResources); they
    // outlive the window.
    TForm1(const ui::ResourceSet& resources, TForm1Setup setup);

    const std::vector<DriveEntry>& Entries() const { return m_entries; }
    // Each progress event of the last install (filename, position, max), for
    // tests and the tour.
    std::function<void(const std::string&, uint64_t, uint64_t)> ObserveProgress;

protected:
    void OnInitDialog() override;

private:
    // A string of the window's resources (a message, the final text).
    std::string String(int number) const;
    void RefreshDrives();
    void SelectionChanged();
    void EnableActions(bool enabled);
    // The chosen entry's drive, or nothing after telling the user why not.
    const TUnidad* ChosenDrive();
    void EnableDrive();
    void Install(const TUnidad& drive);
    void ShowProgress(const std::string& filename, uint64_t position, uint64_t max);
    void CopyStore();
    void TestCheckStore();
    void TestSize();
    void TestDriveType();

    const ui::ResourceSet& m_resources;
    TForm1Setup m_setup;
    std::vector<DriveEntry> m_entries;
    std::string m_shownFile;
    int m_shownPercent = -1;
};

} // namespace devprep
