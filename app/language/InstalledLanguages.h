#pragma once
// The languages a user can choose: the built-in one (the program's strings
// 317, the name, and 316, the alias: "Castellano", "es") and every module
// file Corvane_*<suffix> of the language folder that names both its alias
// (316) and its language (317). A module that does not load or lacks either
// is not listed. Folders are skipped whatever their name.

#include <string>
#include <vector>

struct LanguageEntry {
    std::string name;
    std::string alias;
    std::string modulePath; // empty for the built-in language

    // What a list shows: the name followed by the alias in round brackets,
    // without a blank: "Castellano(es)".
    std::string ListText() const { return name + "(" + alias + ")"; }
};

// The built-in language first, then the modules in the folder's order.
std::vector<LanguageEntry> InstalledLanguages(const std::string& languageFolder);
