#pragma once
// The daily update check of the main window: when the maker has published
// a newer version than runningVersion, question 1266; on Yes the updater
// is downloaded and checked like the version file, must be the one whose
// SHA-256 the version file names, is made executable only then, and is
// started (not waited for) with one argument: the drive of the
// application's home ("C:"). Nothing downloaded is started when a check
// failed. Failures say nothing: the check counts as up to date.

#include "app/update/UpdateSettings.h"
#include "bridge/signature/SignatureService.h"

#include <string>

namespace ui {
class Dialog;
}

struct UpdateCheckResult {
    bool offered = false; // question 1266 was asked
    bool started = false; // the updater was started
};

UpdateCheckResult RunUpdateCheck(ui::Dialog* owner, bridge::Signature::SignatureService* signatures,
                                 const std::string& runningVersion, const std::string& home,
                                 const UpdateSettings& settings);

// "X:" of the drive whose folder holds path (the longest such folder), or
// empty when no drive of the table holds it.
std::string DriveOfFolder(const std::string& path);
