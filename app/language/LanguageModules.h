#pragma once
// The process-wide language state: the interface module and the
// notification module (each a handle or none), and the loading rule.
//
// Both are none until LoadLanguageModules runs (the main window calls it
// while it is constructed and again after every configuration dialog). The
// language page of the configuration releases both, just before they are
// loaded again; the last loaded modules stay until the process ends.

#include "app/language/LanguageModule.h"

#include <string>

struct LanguageChoice {
    std::string alias;    // LANGUAGE/ALIAS, "es" when missing
    std::string aliasExt; // LANGUAGE/ALIASEXT, "es" when missing
};

// Reads LANGUAGE/ALIAS and LANGUAGE/ALIASEXT of settingsFile and loads the
// modules from languageFolder:
//   - ALIAS "es": no interface module; any other alias loads
//     Corvane_<ALIAS> (a failed load gives none, without a message);
//   - ALIASEXT equal to ALIAS: the same handle as the interface module;
//     otherwise "es" gives none and any other alias loads Corvane_<ALIASEXT>.
// Comparisons are exact and case-sensitive. Handles held before are
// replaced, not freed here (the language page frees them). The current
// window backend is told the interface module's language (string 316), here
// and in SetLanguageModules, so its own texts follow.
LanguageChoice LoadLanguageModules(const std::string& settingsFile,
                                   const std::string& languageFolder);

// Releases both modules and sets them to none.
void ReleaseLanguageModules();

const LanguageHandle& InterfaceLanguageModule();
const LanguageHandle& NotificationLanguageModule();
// For tests and for callers that choose modules themselves.
void SetLanguageModules(LanguageHandle interfaceModule, LanguageHandle notificationModule);
