#include "devprep/DevprepResources.h"

#include "ui/ResourceText.h"

#include <cstdio>
#include <string_view>

// Generated at build time from devprep/devprep.rc.txt and the pictures.
std::string_view DevprepBuiltInResourceText();

namespace devprep {

const ui::ResourceSet& DevprepResources() {
    static const ui::ResourceSet resources = [] {
        auto parsed = ui::ParseResourceText(DevprepBuiltInResourceText());
        // The build's packer parsed the same text; this guards a broken step.
        if (!parsed) {
            std::fprintf(stderr, "devprep resources: %s\n", parsed.error().context.c_str());
            return ui::ResourceSet();
        }
        return std::move(*parsed);
    }();
    return resources;
}

} // namespace devprep
