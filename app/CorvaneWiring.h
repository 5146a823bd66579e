#pragma once
// The workflows the program runs: every seam of CorvaneWorkflows.h whose
// workflow exists gets it; the others keep their stand-ins.

#include "app/CorvaneWorkflows.h"

CorvaneWorkflows ProgramWorkflows();
