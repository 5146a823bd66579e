// Fuzz entry for the resource text format. Files named by "file" statements
// are looked for in a folder that does not exist. Checked: a text that
// parses writes out as a text that parses to the same strings and data and
// writes out the same again (the writer's promise); an error names a line.

#include "ui/ResourceText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "resource text fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

const char* const kNowhere = "/nonexistent-resource-fuzz-folder";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = ui::ParseResourceText(text, kNowhere);
    if (!parsed) {
        Require(parsed.error().context.rfind("line ", 0) == 0, "an error names its line");
        return 0;
    }
    const std::string written = ui::WriteResourceText(*parsed);
    auto again = ui::ParseResourceText(written, kNowhere);
    Require(again.ok(), "written text parses");
    Require(again->Strings() == parsed->Strings(), "strings survive writing");
    Require(again->NumberedData() == parsed->NumberedData(), "numbered data survives writing");
    Require(again->NamedData() == parsed->NamedData(), "named data survives writing");
    Require(again->Dialogs().size() == parsed->Dialogs().size(), "dialogs survive writing");
    Require(ui::WriteResourceText(*again) == written, "writing is stable");
    return 0;
}
