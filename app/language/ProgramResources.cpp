#include "app/language/ProgramResources.h"

#include "ui/ResourceText.h"

#include <cstdio>

// Generated at build time from app/language/Corvane.rc.txt.
std::string_view CorvaneBuiltInResourceText();

namespace {

ui::ResourceSet& MutableResources() {
    static ui::ResourceSet resources = [] {
        auto parsed = ui::ParseResourceText(CorvaneBuiltInResourceText());
        // The build checks the text (the packer parses it), so this only
        // guards against a broken build step.
        if (!parsed) {
            std::fprintf(stderr, "built-in resources: %s\n", parsed.error().context.c_str());
            return ui::ResourceSet();
        }
        return std::move(*parsed);
    }();
    return resources;
}

} // namespace

const ui::ResourceSet& ProgramResources() {
    return MutableResources();
}

void AddProgramResources(const ui::ResourceSet& resources) {
    MutableResources().Merge(resources);
}

platform::Result<void> AddProgramResourceText(std::string_view text) {
    auto parsed = ui::ParseResourceText(text);
    if (!parsed)
        return parsed.error();
    AddProgramResources(*parsed);
    return {};
}

std::string_view BuiltInResourceText() {
    return CorvaneBuiltInResourceText();
}
