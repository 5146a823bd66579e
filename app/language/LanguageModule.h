#pragma once
// A language module: a resource file installed beside the program that
// carries the program's string and raw-data numbers in another language.
//
// On Windows these were resource-only libraries. Here a module is a file in
// the resource text format of ui/ResourceText.h (strings, numbered and named
// raw data, pictures), made self-contained by the language packer
// (app/tools/LanguagePack.cpp). The loader keeps library semantics: Load
// gives a handle or fails, a handle may be shared (the interface and the
// notification language may be the same module), and the module is freed
// when its last handle is released. A handle that is empty is "none": the
// built-in language.
//
// File name: Corvane_<alias> followed by kLanguageModuleSuffix, in the
// folder <home>/jre/bincv/language/. The alias is kept exactly as written
// (case matters).

#include "platform/Result.h"
#include "ui/ResourceSet.h"

#include <memory>
#include <string>
#include <string_view>

inline constexpr std::string_view kLanguageModuleSuffix = ".lang";

class LanguageModule {
public:
    // Reads and parses the module file; a missing or malformed file fails.
    static platform::Result<std::shared_ptr<const LanguageModule>> Load(const std::string& path);
    // A module made from resources already in memory (tests, tools).
    static std::shared_ptr<const LanguageModule> FromResources(ui::ResourceSet resources,
                                                               std::string path = {});

    const std::string& Path() const { return m_path; }
    const ui::ResourceSet& Resources() const { return m_resources; }

    // nullptr when the module lacks the resource.
    const std::string* String(int number) const { return m_resources.String(number); }
    const std::string* Data(int number) const { return m_resources.Data(number); }
    const std::string* Data(const std::string& name) const { return m_resources.Data(name); }

private:
    LanguageModule(ui::ResourceSet resources, std::string path)
        : m_resources(std::move(resources)), m_path(std::move(path)) {}

    ui::ResourceSet m_resources;
    std::string m_path;
};

// A module handle: empty means none.
using LanguageHandle = std::shared_ptr<const LanguageModule>;

// <folder>/Corvane_<alias><suffix>
std::string LanguageModulePath(const std::string& languageFolder, std::string_view alias);
