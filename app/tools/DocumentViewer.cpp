// jre/import: the document viewer the dialogs start for "Ver documento".
// It hands the document to the desktop's default application (platform's
// OpenWithShell: xdg-open, or CORVANE_DOCUMENT_OPENER in tests) and ends.
//
// Callers pass the document path as the parameters of one command line,
// sometimes unquoted (a path with blanks then arrives as several
// arguments) and sometimes wrapped in quote characters; the arguments are
// joined with single blanks and the quotes around the whole are dropped.

#include "platform/ProcessShell.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string document;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            document += ' ';
        document += argv[i];
    }
    const size_t first = document.find_first_not_of('"');
    const size_t last = document.find_last_not_of('"');
    document =
        first == std::string::npos ? std::string() : document.substr(first, last - first + 1);
    if (document.empty()) {
        std::fprintf(stderr, "usage: import DOCUMENT\n");
        return 64;
    }
    if (!platform::OpenWithShell(document, {})) {
        std::fprintf(stderr, "import: cannot open %s\n", document.c_str());
        return 1;
    }
    return 0;
}
