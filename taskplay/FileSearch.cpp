/*
 * Implements the SEARCH and COUNTFILES file look-ups on top of ListEntries. SearchFile either
 * hands a folder to SearchInTree or, for "ALL", runs SearchInTree over each fixed drive's folder.
 * SearchInTree checks one exact path or walks the tree depth first through SearchTree, which looks
 * at a folder's files before its sub-folders. CountFiles lists a single folder and leaves system
 * entries out.
 */
#include "taskplay/FileSearch.h"

#include "taskplay/ScriptFiles.h"

#include "platform/DriveTable.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace taskplay {

namespace {

// folder + "/" + name, as the scripts' paths are joined: the root folder
// is written as the empty text here, so it still gives "/name".
std::string Child(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string FirstFileIn(const std::string& folder, const std::string& mask) {
    auto names = ListEntries(folder + "/", mask, EntryKind::Files);
    return names.empty() ? std::string() : Child(folder, names.front());
}

std::string SearchTree(const std::string& folder, const std::string& name) {
    // The files of this folder come before any sub-folder, and the first hit in a sub-folder ends
    // the whole walk.
    std::string found = FirstFileIn(folder, name);
    if (!found.empty())
        return found;
    for (const std::string& sub : ListEntries(folder + "/", "*", EntryKind::Folders)) {
        std::string path = Child(folder, sub);
        if (IsHiddenOrSystem(path))
            continue;
        found = SearchTree(path, name);
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace

std::string SearchInTree(const std::string& place, const std::string& name) {
    std::string folder = place;
    // Only one trailing "/" is dropped, so "/" becomes the empty root, which Child turns back into
    // "/name".
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!name.empty() && name.front() == '/') {
        std::string path = folder + name;
        return IsExistingFile(path) ? path : std::string();
    }
    return SearchTree(folder, name);
}

std::string SearchFile(const std::string& place, const std::string& name) {
    if (!platform::EqualsIgnoreCase(place, "ALL"))
        return SearchInTree(place, name);
    auto table = platform::DriveTable::Load();
    if (!table)
        return {};
    for (const platform::Drive& drive : table->drives()) {
        // The drive type is asked for by the letter root such as "C:\", while the search runs in
        // the drive's folder.
        std::string root = std::string(1, drive.letter) + ":\\";
        if (table->TypeOf(root) != platform::DriveType::Fixed)
            continue;
        std::string found = SearchInTree(platform::WithTrailingSeparator(drive.folder), name);
        if (!found.empty())
            return found;
    }
    return {};
}

size_t CountFiles(const std::string& folder, const std::string& mask) {
    std::string pattern = platform::WithTrailingSeparator(folder) + mask;
    // The joined pattern is split again, so the listed folder and the mask come from the whole
    // pattern rather than from the two arguments.
    std::string where = platform::FolderOf(pattern);
    size_t count = 0;
    for (const std::string& name :
         ListEntries(where, platform::FileNameOf(pattern), EntryKind::Files)) {
        if (!IsSystemEntry(platform::JoinPath(where, name)))
            ++count;
    }
    return count;
}

} // namespace taskplay
