/*
 * Loads the sample resource file from the path built into the test and reads strings and dialog
 * templates from the resulting set.
 */
#include "ui/tests/samples/SampleResources.h"

#include "ui/ResourceText.h"

namespace ui::samples {

const char* SampleResourcePath() {
    return CORVANE_UI_SAMPLES;
}

platform::Result<ResourceSet> LoadSampleResources() {
    return LoadResourceFile(SampleResourcePath());
}

std::string SampleString(const ResourceSet& resources, int number) {
    const std::string* text = resources.String(number);
    // A missing string yields an empty one instead of failing.
    return text ? *text : std::string();
}

DialogTemplate SampleTemplate(const ResourceSet& resources, int number) {
    return resources.RequireDialog(number);
}

} // namespace ui::samples
