/*
 * Loads a language module from its resource file and builds a module's file path from a folder and
 * an alias. Load reads and parses the file and hands the result to FromResources, which wraps it
 * in a shared handle. A read or parse failure returns the error instead.
 */
#include "app/language/LanguageModule.h"

#include "platform/Path.h"
#include "ui/ResourceText.h"

platform::Result<std::shared_ptr<const LanguageModule>>
LanguageModule::Load(const std::string& path) {
    auto resources = ui::LoadResourceFile(path);
    if (!resources)
        return resources.error();
    return FromResources(std::move(*resources), path);
}

std::shared_ptr<const LanguageModule> LanguageModule::FromResources(ui::ResourceSet resources,
                                                                    std::string path) {
    // The handle is built with plain new because the constructor is private.
    return std::shared_ptr<const LanguageModule>(
        new LanguageModule(std::move(resources), std::move(path)));
}

std::string LanguageModulePath(const std::string& languageFolder, std::string_view alias) {
    std::string name = "Corvane_";
    name += alias;
    name += kLanguageModuleSuffix;
    return platform::JoinPath(languageFolder, name);
}
