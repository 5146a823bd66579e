#pragma once
// The program's own resources: the built-in Spanish string table and
// raw-data texts (app/language/Corvane.rc.txt, compiled into the program)
// and the dialog templates that the parts of the application add.
//
// The set is process-wide, like a program's resources: built on first use
// from the embedded text, extended by AddProgramResources (a dialog's
// module registers its templates before its dialogs are constructed; later
// additions replace same-numbered resources). Main thread only.

#include "platform/Result.h"
#include "ui/ResourceSet.h"

#include <string_view>

const ui::ResourceSet& ProgramResources();

void AddProgramResources(const ui::ResourceSet& resources);
// Parses resource text (ui/ResourceText.h) and adds it; a malformed text
// adds nothing and returns the parse error.
platform::Result<void> AddProgramResourceText(std::string_view text);

// The built-in resource text as embedded at build time.
std::string_view BuiltInResourceText();
