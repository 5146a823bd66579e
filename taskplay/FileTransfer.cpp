/*
 * Carries out COPY and MOVE. Run chooses between a folder copy and a single file and sends each
 * pair to TransferOne. TransferOne backs up the target, transfers the file, and on failure
 * restores the backup and reports the code through failed.
 */
#include "taskplay/FileTransfer.h"

#include "taskplay/ScriptFiles.h"

#include "platform/Path.h"

namespace taskplay {

void FileTransfer::Run(TransferKind kind, const std::string& source, const std::string& target,
                       const std::function<void(int code)>& failed) const {
    std::string targetName = platform::FileNameOf(target);
    if (targetName.empty() || targetName == "*.*") {
        std::string sourceFolder = platform::FolderOf(source);
        std::string targetFolder = platform::FolderOf(target);
        for (const std::string& name :
             ListEntries(sourceFolder, platform::FileNameOf(source), EntryKind::Files)) {
            std::string from = platform::JoinPath(sourceFolder, name);
            // Hidden and system files of the source folder are skipped.
            if (IsHiddenOrSystem(from))
                continue;
            TransferOne(kind, from, platform::JoinPath(targetFolder, name), failed);
        }
        return;
    }
    if (IsExistingFile(source))
        TransferOne(kind, source, target, failed);
}

void FileTransfer::TransferOne(TransferKind kind, const std::string& source,
                               const std::string& target,
                               const std::function<void(int code)>& failed) const {
    // The backup keeps only the target's file name: "/d/a.cfg" with backup folder "/b" goes to
    // "/b/a.cfg".
    std::string backup = platform::JoinPath(m_backupFolder, platform::FileNameOf(target));
    // backedUp is true only when the target existed and its move succeeded, so a restore is tried
    // only for a backup that was made.
    bool backedUp = IsExistingFile(target) && MoveFileReplacing(target, backup) == 0;
    // Both replace the target in one rename, so a target that could not be
    // backed up stays until the new file takes its place.
    int code = kind == TransferKind::Copy ? CopyFileReplacing(source, target)
                                          : MoveFileReplacing(source, target);
    if (code == 0)
        return;
    if (backedUp)
        MoveFileReplacing(backup, target);
    // failed receives the code of the copy or move, not the result of the restore.
    failed(code);
}

} // namespace taskplay
