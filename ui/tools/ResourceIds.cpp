// corvane-resource-ids FILE OUT.h NAMESPACE [MORE...]: writes the constants
// of the names of a resource file and of the MORE files merged into it (the
// rendered pictures of a program; see ui/ResourceText.h) as a C++ header. The
// header is rewritten only when its text changes, so unchanged names do not
// rebuild their users.

#include "platform/AtomicFile.h"
#include "ui/ResourceText.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: corvane-resource-ids FILE OUT.h NAMESPACE [MORE...]\n");
        return 64;
    }
    auto resources = ui::LoadResourceFile(argv[1]);
    if (!resources) {
        std::fprintf(stderr, "corvane-resource-ids: %s\n", resources.error().context.c_str());
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        auto more = ui::LoadResourceFile(argv[i]);
        if (!more) {
            std::fprintf(stderr, "corvane-resource-ids: %s: %s\n", argv[i],
                         more.error().context.c_str());
            return 1;
        }
        for (const auto& [name, value] : more->Names()) {
            auto added = resources->AddName(name, value.kind, value.number);
            if (!added) {
                std::fprintf(stderr, "corvane-resource-ids: %s: %s\n", argv[i],
                             added.error().context.c_str());
                return 1;
            }
        }
    }
    std::string source = argv[1];
    const size_t slash = source.rfind('/');
    if (slash != std::string::npos)
        source = source.substr(slash + 1);
    const std::string header = ui::WriteResourceIdHeader(*resources, argv[3], source);
    auto old = platform::ReadWholeFile(argv[2]);
    if (old && *old == header)
        return 0;
    auto written = platform::WriteFileAtomically(argv[2], header);
    if (!written) {
        std::fprintf(stderr, "corvane-resource-ids: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
