#pragma once
// The folders of the user that the environment names: home, configuration,
// documents and the temporary folder.

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

// $HOME, else the account's home from the password database; empty when
// neither is known.
std::string UserHomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; empty
// when there is no home.
std::string UserConfigFolder();

// The temporary folder, always ending in a separator: $TEMP when set, not
// empty and private to us (a real folder, not a link, ours and closed to
// others); otherwise a private folder "kelvora-<uid>" of mode 0700 in that
// $TEMP, else in $TMPDIR (or /tmp), made when missing. An existing one must
// be a real folder (not a link) owned by us and closed to others, else
// EPERM.
Result<std::string> TemporaryFolder();
// The private folder alone, below base (the rule above); for tests.
Result<std::string> PrivateTemporaryFolder(const std::string& base);

// The user's documents folder, without a trailing separator:
// XDG_DOCUMENTS_DIR of <config>/user-dirs.dirs when it names a folder, else
// <home>/Documents when it is a folder, else the home; empty when none.
std::string DocumentsFolder();

// The XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text, "$HOME" expanded to
// home; empty when the text has none, or one that is neither absolute nor
// below $HOME.
std::string DocumentsFromUserDirs(std::string_view text, std::string_view home);

} // namespace platform
