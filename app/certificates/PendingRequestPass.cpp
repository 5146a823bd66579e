/*
 * Lists a folder's .sig files sorted by path and runs a fresh request wizard modally for each one,
 * deleting the wizard's work file afterwards.
 */
#include "app/certificates/PendingRequestPass.h"

#include "app/certificates/CWizardDlgCertPetition.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> RequestFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // If the folder cannot be read, error is set and no entries come back, so the pass does
    // nothing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code kind;
        // The extension match ignores case, so ".SIG" also counts.
        if (entry.is_regular_file(kind) &&
            platform::EqualsIgnoreCase(entry.path().extension().string(), ".sig"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void PendingRequestPass(CorvaneServices& services, const std::string& dataFolder) {
    for (const std::string& request : RequestFiles(dataFolder)) {
        CWizardDlgCertPetition wizard(services);
        wizard.SetRequestPath(request);
        if (wizard.DoModal() != ui::kIdOk)
            wizard.RemoveOldFormatChains();
        std::error_code ignored;
        fs::remove(wizard.WorkPath(), ignored);
    }
}
