#pragma once
// COPY and MOVE of the scripts, with a backup of every target they replace.
//
// A target whose file name is empty (it ends with "/") or "*.*" asks for a
// folder copy: every file of the source's folder that matches the source's
// file name (hidden and system files left out) goes into the target's
// folder under its own name. Any other target is a single file; a single
// source that does not exist does nothing.
//
// For each file, the existing target is first moved into the backup folder
// under its file name (replacing an older backup). The copy or move then
// replaces the target in one rename, so a target that could not be backed
// up is never deleted before the new file is in place. When the copy or
// move fails, the backup is moved
// back and `failed` is called with the system error code of that failure;
// a folder copy goes on with the next file.

#include <functional>
#include <string>

namespace taskplay {

enum class TransferKind { Copy, Move };

class FileTransfer {
public:
    explicit FileTransfer(std::string backupFolder) : m_backupFolder(std::move(backupFolder)) {}

    void Run(TransferKind kind, const std::string& source, const std::string& target,
             const std::function<void(int code)>& failed) const;

private:
    void TransferOne(TransferKind kind, const std::string& source, const std::string& target,
                     const std::function<void(int code)>& failed) const;

    std::string m_backupFolder;
};

} // namespace taskplay
