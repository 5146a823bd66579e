#pragma once
// The resources of the sample dialogs (tests/data/samples.rc.txt).

#include "platform/Result.h"
#include "ui/ResourceSet.h"

namespace ui::samples {

platform::Result<ResourceSet> LoadSampleResources();
// The sample file's path.
const char* SampleResourcePath();
// A string of the set, empty when missing.
std::string SampleString(const ResourceSet& resources, int number);
// The template of that number; a missing one cannot make a window.
DialogTemplate SampleTemplate(const ResourceSet& resources, int number);

} // namespace ui::samples
