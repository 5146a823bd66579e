/*
 * Lists the selectable languages: the program's own language first, then each loadable module file
 * in the language folder. Each entry holds a name (IDS_LANGUAGE_NAME), an alias
 * (IDS_LANGUAGE_ALIAS) and a module path, which is empty for the built-in language.
 */
#include "app/language/InstalledLanguages.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModule.h"
#include "app/language/ProgramResources.h"

#include <filesystem>

namespace {

constexpr std::string_view kModulePrefix = "Corvane_";

std::string Or(const std::string* text) {
    return text ? *text : std::string();
}

} // namespace

std::vector<LanguageEntry> InstalledLanguages(const std::string& languageFolder) {
    const ui::ResourceSet& program = ProgramResources();
    std::vector<LanguageEntry> entries{{Or(program.String(ids::IDS_LANGUAGE_NAME)),
                                        Or(program.String(ids::IDS_LANGUAGE_ALIAS)),
                                        {}}};

    namespace fs = std::filesystem;
    std::error_code error;
    // Any error opening or advancing the iterator ends the scan quietly and returns what was
    // gathered. For example, a missing folder gives only the built-in entry.
    for (fs::directory_iterator it(languageFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kModulePrefix) || !name.ends_with(kLanguageModuleSuffix) ||
            name.size() < kModulePrefix.size() + kLanguageModuleSuffix.size())
            continue;
        std::error_code kind;
        // Anything that is not a regular file is skipped, such as a folder named like a module. So
        // is anything whose kind cannot be read.
        if (!it->is_regular_file(kind))
            continue;
        auto module = LanguageModule::Load(it->path().string());
        if (!module)
            continue;
        LanguageEntry entry{Or((*module)->String(ids::IDS_LANGUAGE_NAME)),
                            Or((*module)->String(ids::IDS_LANGUAGE_ALIAS)), it->path().string()};
        // A module entry is only listed when both its name and alias are non-empty. The built-in
        // entry is kept even if its strings are empty.
        if (!entry.name.empty() && !entry.alias.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}
