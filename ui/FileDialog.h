#pragma once
// Open and save file dialogs. The filter is written as the window system
// takes it: "Name (*.slc)|*.slc|Other (*.*)|*.*||" (pairs of a shown name
// and blank- or ;-separated patterns); a text without "|" is one pattern
// that is also its name. The default extension ("slc", ".slc" or "*.slc";
// "*" and "*.*" mean none) is added to a chosen name that has none.
// ChooseFile returns the chosen path, or nothing when the user cancelled.
// Like message boxes, each request goes through the current backend, which
// records it and takes a queued next answer first (Backend::SetNextFileAnswer).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Dialog;

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string proposedName;
    bool mustExist = false;       // open: the chosen file must exist
    bool overwritePrompt = false; // save: ask before replacing a file
};

struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// The extension to add ("slc"), empty when there is none to add.
std::string NormalizedExtension(std::string_view defaultExtension);

// path with ".ext" appended when its file name has no extension.
std::string ApplyDefaultExtension(const std::string& path, std::string_view defaultExtension);

std::optional<std::string> ChooseFile(Dialog* owner, const FileDialogRequest& request);

} // namespace ui
