/*
 * Writes a language module's report template and its pictures into the temporary folder and gives
 * the main file's path, or "" on any failure. The file names, the picture count and the picture
 * resource names all come from the module's strings. Each of the three public functions only
 * chooses the resource name and the four string ids.
 */
#include "app/language/ReportTemplates.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/LanguageModules.h"
#include "platform/AtomicFile.h"
#include "platform/EnvironmentFolders.h"

#include <cstdlib>
#include <vector>

namespace {

// Splits on ';' and keeps empty pieces: "a;;b" gives "a", "", "b", a trailing ';' adds an empty
// last piece, and "" gives one empty piece.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(';', start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Rejects empty names, "." and "..", and any name with '/' or '\\', so folder + name always names
// a file directly inside folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Writes the named resource to folder/name; false when it is missing or unwritable.
bool Extract(const LanguageHandle& module, const std::string& resource, const std::string& folder,
             const std::string& name) {
    if (!IsPlainFileName(name))
        return false;
    // Null when the module has no such named resource, which makes Extract return false.
    const std::string* bytes = ModuleNamedData(module, resource);
    return bytes != nullptr && platform::WriteFileAtomically(folder + name, *bytes).ok();
}

} // namespace

std::string ExtractTemplate(const LanguageHandle& module, const std::string& templateResource,
                            const TemplateStrings& strings) {
    // Without a temporary folder nothing is written and the result is "".
    auto temp = platform::TemporaryFolder();
    if (!temp)
        return {};
    // With the default "" the main file fails IsPlainFileName, so the result is "".
    const std::string mainFile = ModuleStringOr(module, strings.mainFile, "");
    // atoi gives 0 for text that is not a number, and a negative count runs no loop, so in both
    // cases only the main file is written.
    const int count = std::atoi(ModuleStringOr(module, strings.pictureCount, "1").c_str());
    const auto resources = SplitList(ModuleStringOr(module, strings.pictureResources, "cert.gif"));
    const auto files = SplitList(ModuleStringOr(module, strings.pictureFiles, ""));
    bool written = Extract(module, templateResource, *temp, mainFile);
    // Stops at the first picture that fails. For example, count 3 with resources "a.gif;b.gif"
    // fails at index 2 because only two names exist, and the result is "".
    for (int n = 0; written && n < count; ++n) {
        const auto index = static_cast<std::size_t>(n);
        written = index < resources.size() && index < files.size() &&
                  Extract(module, resources[index], *temp, files[index]);
    }
    return written ? *temp + mainFile : std::string();
}

std::string VerificationReportTemplate() {
    return ExtractTemplate(
        InterfaceLanguageModule(), "IDR_REPORTVERIF",
        {ids::IDS_VERIFICATION_TEMPLATE_FILE, ids::IDS_VERIFICATION_PICTURE_COUNT,
         ids::IDS_VERIFICATION_PICTURE_RESOURCES, ids::IDS_VERIFICATION_PICTURE_FILES});
}

std::string SignatureReportTemplate() {
    return ExtractTemplate(InterfaceLanguageModule(), "IDR_REPORTSIGNATURE",
                           {ids::IDS_SIGNATURE_TEMPLATE_FILE, ids::IDS_SIGNATURE_PICTURE_COUNT,
                            ids::IDS_SIGNATURE_PICTURE_RESOURCES,
                            ids::IDS_SIGNATURE_PICTURE_FILES});
}

std::string CertificateReportTemplate() {
    return ExtractTemplate(InterfaceLanguageModule(), "IDR_XSL509",
                           {ids::IDS_X509_TEMPLATE_FILE, ids::IDS_X509_PICTURE_COUNT,
                            ids::IDS_X509_PICTURE_RESOURCES, ids::IDS_X509_PICTURE_FILES});
}
