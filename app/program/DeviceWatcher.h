#pragma once
// The device watcher tokenscout, installed into the user's documents folder
// and started whenever the main window is made:
//   source  <tools folder>/tokenscout
//   target  <documents>/Kelvora/tokenscout
// A missing target is copied from the source. An existing one is replaced
// only when the source's file version is newer (four fields, most
// significant first); the running target is first asked to close with "/c"
// (RunAndCapture, waited for). A version that cannot be read counts as
// 0.0.0.0. Then the target is started (OpenWithShell, no parameters, in
// <documents>/Kelvora). The copy is written beside the target and renamed
// over it, so a running watcher never sees half a program.
// No documents folder, or no source and no target: nothing happens.

#include <string>

enum class WatcherInstall { Skipped, Copied, Replaced, Kept };

struct WatcherResult {
    WatcherInstall install = WatcherInstall::Skipped;
    bool started = false;
};

WatcherResult InstallDeviceWatcher(const std::string& toolsFolder,
                                   const std::string& documentsFolder);
