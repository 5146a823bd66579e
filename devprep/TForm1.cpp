/*
 * Runs devprep's dialog. The constructor binds each button and the drive list to a handler, and
 * OnInitDialog sets the controls by mode and fills the list. RefreshDrives rebuilds m_entries from
 * a freshly loaded drive table, and list item i carries index i, so the selection indexes
 * m_entries directly. ChosenDrive checks that selection for the install paths, Install unpacks the
 * package onto the drive's layout, and ShowProgress turns the installer's byte counts into
 * progress-bar steps and label text. The test handlers build a TPartition_cdll or read the drive
 * table, then show the answer in a message box.
 */
#include "devprep/TForm1.h"

#include "devprep/DeviceLayout.h"
#include "devprep/DevprepIds.h"
#include "devprep/DriveTypeText.h"
#include "devprep/TInstalator.h"
#include "devprep/TPartition_cdll.h"
#include "platform/Path.h"
#include "ui/Cursor.h"
#include "ui/MessageBox.h"

#include <climits>
#include <cstdio>
#include <filesystem>

namespace devprep {

TForm1::TForm1(const ui::ResourceSet& resources, TForm1Setup setup)
    : Dialog(resources.RequireDialog(ids::IDD_FORM1)), m_resources(resources),
      m_setup(std::move(setup)) {
    using ui::Notify;
    On(ids::IDC_BACTUALIZAR, Notify::Click, [this] { RefreshDrives(); });
    On(ids::IDC_LUNIDADES, Notify::SelectionChange, [this] { SelectionChanged(); });
    On(ids::IDC_BINICIAR, Notify::Click, [this] { EnableDrive(); });
    On(ids::IDC_BCORVANE, Notify::Click, [this] {
        if (const TUnidad* drive = ChosenDrive())
            Install(*drive);
    });
    On(ids::IDC_BCOPYSTORE, Notify::Click, [this] { CopyStore(); });
    On(ids::IDC_BSALIR, Notify::Click, [this] { EndDialog(ui::kIdCancel); });
    On(ids::IDC_TEST_CHECKSTORE, Notify::Click, [this] { TestCheckStore(); });
    On(ids::IDC_TEST_SIZE, Notify::Click, [this] { TestSize(); });
    On(ids::IDC_TEST_DRIVETYPE, Notify::Click, [this] { TestDriveType(); });
}

std::string TForm1::String(int number) const {
    const std::string* text = m_resources.String(number);
    return text ? *text : std::string();
}

void TForm1::OnInitDialog() {
    // The install option is on and never shown; the store option, "Copiar
    // Store" and the install button only in the "INT" mode.
    SetCheck(ids::IDC_CHKINSTALLCORVANE, true);
    ShowControl(ids::IDC_CHKSTORE, false);
    ShowControl(ids::IDC_BCOPYSTORE, false);
    ShowControl(ids::IDC_BCORVANE, false);
    // Only the first argument is looked at, so an empty command line keeps the default mode.
    if (!m_setup.arguments.empty() && m_setup.arguments[0] == "INT") {
        SetCheck(ids::IDC_CHKSTORE, true);
        ShowControl(ids::IDC_CHKSTORE, true);
        ShowControl(ids::IDC_BCOPYSTORE, true);
        ShowControl(ids::IDC_BCORVANE, true);
    }
    SetRange(ids::IDC_PROGRESSBAR1, 0, 100);
    RefreshDrives();
}

void TForm1::RefreshDrives() {
    // The list and m_entries are cleared together before loading, so a failed load leaves both
    // empty and no stale entry can be chosen.
    ClearItems(ids::IDC_LUNIDADES);
    m_entries.clear();
    auto drives = m_setup.loadDrives();
    if (!drives) {
        std::fprintf(stderr, "devprep: %s\n", drives.error().context.c_str());
        return;
    }
    m_entries = RemovableDriveEntries(*drives);
    // The item data is the entry's index, which matches its position in the list.
    for (size_t i = 0; i < m_entries.size(); ++i)
        AddItem(ids::IDC_LUNIDADES, m_entries[i].text, i);
}

void TForm1::EnableActions(bool enabled) {
    EnableControl(ids::IDC_BINICIAR, enabled);
    EnableControl(ids::IDC_BCOPYSTORE, enabled);
    EnableControl(ids::IDC_BCORVANE, enabled);
}

void TForm1::SelectionChanged() {
    EnableActions(Selection(ids::IDC_LUNIDADES) >= 0);
}

const TUnidad* TForm1::ChosenDrive() {
    const int index = Selection(ids::IDC_LUNIDADES);
    // A selection past the end of m_entries is treated like no selection.
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        ui::ShowMessageBox(this, String(ids::IDS_CHOOSE_DRIVE), ui::MessageButtons::Ok,
                           ui::MessageIcon::Warning);
        return nullptr;
    }
    const DriveEntry& entry = m_entries[static_cast<size_t>(index)];
    if (!entry.unidad) {
        char text[256];
        // The message is the IDS_NO_VOLUME string used as a format, with the entry text as its
        // argument, truncated to fit 256 bytes.
        std::snprintf(text, sizeof text, String(ids::IDS_NO_VOLUME).c_str(), entry.text.c_str());
        ui::ShowMessageBox(this, text, ui::MessageButtons::Ok, ui::MessageIcon::Warning);
        return nullptr;
    }
    return &*entry.unidad;
}

void TForm1::EnableDrive() {
    const TUnidad* drive = ChosenDrive();
    if (!drive)
        return;
    const TUnidad chosen = *drive; // the list may be refreshed while the install runs
    EnableActions(false);
    // The hourglass only while the drive is taken; the install shows its own progress.
    { ui::WaitCursor wait; }
    if (IsChecked(ids::IDC_CHKINSTALLCORVANE))
        Install(chosen);
    SetText(ids::IDC_LFILEINSTALL, String(ids::IDS_FINISHED));
    EnableActions(true);
}

void TForm1::Install(const TUnidad& drive) {
    SetRange(ids::IDC_PROGRESSBAR1, 0, 100);
    SetPosition(ids::IDC_PROGRESSBAR1, 0);
    TInstalator installer;
    installer.SetZipName(platform::JoinPath(m_setup.programFolder, kPackageName));
    const DeviceLayout layout = LayoutOnDrive(drive.folder);

    bool unpack = true;
    std::error_code error;
    // When the destination already exists, the user decides whether to unpack again; the folders
    // are made and the attributes applied either way.
    if (std::filesystem::exists(layout.destination, error))
        unpack = ui::ShowMessageBox(this, String(ids::IDS_REINSTALL_QUESTION),
                                    ui::MessageButtons::YesNo, ui::MessageIcon::Warning,
                                    String(ids::IDS_REINSTALL_CAPTION)) == ui::kIdYes;
    // A failure to make the folders is only written to standard error, and the install goes on.
    if (auto made = MakeDeviceFolders(layout); !made)
        std::fprintf(stderr, "devprep: %s\n", made.error().context.c_str());

    installer.SetDestination(layout.destination);
    installer.OnProgress = [this](TInstalator&, const std::string& filename, uint64_t position,
                                  uint64_t max) { ShowProgress(filename, position, max); };
    installer.OnMessage = [this](TInstalator&, int, const std::string& text) {
        ui::ShowMessageBox(this, text, ui::MessageButtons::Ok, ui::MessageIcon::Error);
    };
    m_shownFile.clear();
    // -1 matches no percent, so the first progress event always repaints.
    m_shownPercent = -1;
    // Unpack runs only when a package opened and the user agreed; declining still applies the
    // attributes and ends with the bar at 100.
    if (unpack && installer.HasPackage())
        (void)installer.Unpack(); // its failure was shown through OnMessage
    ApplyDeviceAttributes(layout);

    SetRange(ids::IDC_PROGRESSBAR1, 0, 100);
    SetPosition(ids::IDC_PROGRESSBAR1, 100);
    SetText(ids::IDC_LFILEINSTALL, String(ids::IDS_FINISHED));
}

void TForm1::ShowProgress(const std::string& filename, uint64_t position, uint64_t max) {
    if (ObserveProgress)
        ObserveProgress(filename, position, max);
    // The bar counts in int: packages past 2 GiB are shown in coarser steps.
    const uint64_t scale = max / INT_MAX + 1;
    SetRange(ids::IDC_PROGRESSBAR1, 0, static_cast<int>(max / scale));
    SetPosition(ids::IDC_PROGRESSBAR1, static_cast<int>(position / scale));
    // A zero total counts as 100, so no division by zero happens; 512 of 2048 bytes gives 25.
    const int percent = max ? static_cast<int>(position * 100 / max) : 100;
    // The unpacking runs on the window's thread: paint when something shows.
    if (filename != m_shownFile || percent != m_shownPercent) {
        // The label is set only for a new file; a change of percent alone just repaints for the
        // bar.
        if (filename != m_shownFile)
            SetText(ids::IDC_LFILEINSTALL, filename);
        m_shownFile = filename;
        m_shownPercent = percent;
        Repaint();
    }
}

void TForm1::CopyStore() {
    SetRange(ids::IDC_PROGRESSBAR1, 0, 100);
    SetPosition(ids::IDC_PROGRESSBAR1, 0);
}

void TForm1::TestCheckStore() {
    TPartition_cdll partition(m_setup.programFolder);
    const int index = Selection(ids::IDC_LUNIDADES);
    if (index >= 0 && static_cast<size_t>(index) < m_entries.size())
        partition.LogicalDriver = m_entries[static_cast<size_t>(index)].text[0];
    partition.OnAssertion = [this](const std::string& text) {
        ui::ShowMessageBox(this, text, ui::MessageButtons::Ok, ui::MessageIcon::Error);
    };
    ui::ShowMessageBox(this, partition.checkStore() ? "Si" : "no");
}

void TForm1::TestSize() {
    TPartition_cdll partition(m_setup.programFolder);
    partition.LogicalDriver = 'F';
    partition.OnAssertion = [this](const std::string& text) {
        ui::ShowMessageBox(this, text, ui::MessageButtons::Ok, ui::MessageIcon::Error);
    };
    ui::ShowMessageBox(this, "tam " + std::to_string(partition.getSizePhysicalDrive()));
}

void TForm1::TestDriveType() {
    auto drives = m_setup.loadDrives();
    // A drive table that cannot be loaded is shown as the no-root-directory text.
    const auto type = drives ? drives->TypeOf("A:\\") : platform::DriveType::NoRootDir;
    ui::ShowMessageBox(this, DriveTypeText(type));
}

} // namespace devprep
