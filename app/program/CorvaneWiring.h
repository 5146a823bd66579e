#pragma once
// The workflows the program runs: every seam of CorvaneWorkflows.h whose
// workflow exists gets it; the others keep their stand-ins.

#include "app/mainwindow/CorvaneWorkflows.h"

CorvaneWorkflows ProgramWorkflows();
