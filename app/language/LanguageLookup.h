#pragma once
// The language lookups: every text the application shows or sends is a
// numbered resource, looked up in a language module first and then in the
// program's own resources (ProgramResources.h).
//
// Two process-wide modules take part (LanguageModules.h): the interface
// language, for what is shown on screen, and the notification language, for
// texts that leave the program (mail subjects and bodies). Either may be
// none (the built-in Spanish texts); they may be the same module.
//
// Strings: an empty string in a module counts as missing, so the program's
// text (then the default) is used. Raw data by number: the resource's bytes
// up to the first zero byte; a module's resource wins even when it is empty.
// A numbered raw text may name the viewer's download address as
// [URL_VISOR]; the lookups fill in the deployment value
// (settings/DeploymentSettings.h). Raw data by name (report templates and
// their pictures): the whole bytes, language module first, program second.
//
// Texts are UTF-8. Main thread only.

#include "app/language/LanguageModule.h"

#include <string>
#include <string_view>

inline constexpr std::string_view kViewerAddressMark = "[URL_VISOR]";

// The interface language's string, or the program's, or empty.
std::string LangString(int number);
// As LangString, with defaultText when both are missing.
std::string LangStringOr(int number, const std::string& defaultText);
// The notification language's string, or the program's, or defaultText.
std::string NotifyStringOr(int number, const std::string& defaultText);
// The given module's string, or defaultText; the program's table is not
// consulted (tool modules, report template names). A none module gives the
// default.
std::string ModuleStringOr(const LanguageHandle& module, int number,
                           const std::string& defaultText);

// The raw-data text of that number from the interface module, or the
// program, or empty.
std::string LangData(int number);
// The same with the notification module, then the program, then defaultText.
std::string NotifyData(int number, const std::string& defaultText);

// A named raw-data resource, whole: the interface module's, else the
// program's; nullptr when neither has it. The pointer stays valid until the
// modules are released or reloaded.
const std::string* LangNamedData(const std::string& name);
// The same from a given module first (none: the program only).
const std::string* ModuleNamedData(const LanguageHandle& module, const std::string& name);
