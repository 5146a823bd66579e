#include "app/signing/ReportTemplates.h"

#include "app/language/LanguageLookup.h"
#include "app/language/LanguageModules.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"

#include <fstream>
#include <vector>

namespace signing {

namespace {

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1)
        parts.push_back(list.substr(start, end - start));
    parts.push_back(list.substr(start));
    return parts;
}

// The named resource written to path; false when it is missing or the
// file cannot be written. Only a plain file name is accepted: the names
// come from a language module.
bool WriteResource(const LanguageHandle& module, const std::string& name, const std::string& folder,
                   const std::string& fileName) {
    if (fileName.empty() || platform::FileNameOf(fileName) != fileName || fileName == "." ||
        fileName == "..")
        return false;
    const std::string* bytes = ModuleNamedData(module, name);
    if (bytes == nullptr)
        return false;
    std::ofstream out(folder + fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(out.flush());
}

} // namespace

std::string ExtractTemplate(const LanguageHandle& module, const std::string& resource,
                            const TemplateStrings& strings, const std::string& temporaryFolder) {
    const std::string mainFile = ModuleStringOr(module, strings.mainFile, "");
    int count = 0;
    try {
        count = std::stoi(ModuleStringOr(module, strings.pictureCount, "1"));
    } catch (...) {
        count = 0;
    }
    const auto pictures = Split(ModuleStringOr(module, strings.pictureResources, "cert.gif"));
    const auto files = Split(ModuleStringOr(module, strings.pictureFiles, ""));
    if (!WriteResource(module, resource, temporaryFolder, mainFile))
        return {};
    for (int n = 0; n < count; ++n) {
        const size_t i = static_cast<size_t>(n);
        if (i >= pictures.size() || i >= files.size() ||
            !WriteResource(module, pictures[i], temporaryFolder, files[i]))
            return {};
    }
    return temporaryFolder + mainFile;
}

std::string SignatureReportTemplate() {
    auto temp = platform::TemporaryFolder();
    if (!temp)
        return {};
    return ExtractTemplate(InterfaceLanguageModule(), "IDR_REPORTSIGNATURE",
                           {1253, 2254, 1255, 1256}, *temp);
}

} // namespace signing
