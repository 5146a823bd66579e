#pragma once
// OpenWithShell: start a program or open a document, and do not wait.
//
// file names either
//   - an executable regular file: it is started with the parameters split
//     by SplitCommandLine (platform/CommandLine.h) as its arguments, in its
//     own session with standard input from /dev/null, in workingFolder when
//     one is given; or
//   - a document (any other existing file or folder) or an address such as
//     https://host/page: it is handed as one argument to the document
//     opener, xdg-open, which is started the same way. The parameters are
//     not used for documents. The environment variable
//     CORVANE_DOCUMENT_OPENER, when set and not empty, names another opener
//     (a command line split by SplitCommandLine; the document is added as
//     its last argument); tests use it.
//
// A relative file name is made absolute against the current folder first,
// so it always names the file that was looked at: never a program of the
// same name from PATH, never an option of the opener.
//
// Returns true when the program or the opener was started. A file that
// does not exist, a folder that cannot be entered, or a program that cannot
// start gives false. The started process is given up at once and reaped in
// the background.

#include <string_view>

namespace platform {

inline constexpr const char* kDocumentOpenerVariable = "CORVANE_DOCUMENT_OPENER";

bool OpenWithShell(std::string_view file, std::string_view parameters,
                   std::string_view workingFolder = {});

} // namespace platform
