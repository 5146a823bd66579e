#pragma once
// devprep's own resources (devprep.rc.txt with its pictures), built into the
// program.

#include "ui/ResourceSet.h"

namespace devprep {

const ui::ResourceSet& DevprepResources();

} // namespace devprep
