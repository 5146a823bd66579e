#pragma once
// The report templates: named raw-data resources of the language module (or
// of the program) written to the temporary folder with the pictures they
// bring, for the engine's report functions.
//
// ExtractTemplate: main path = temporary folder + main file name; the
// template resource (language module first, then the program) is written
// there; then the first <count> picture resources of the ";"-separated list
// are written under the names of the ";"-separated file list. The main path
// when everything was written, else "" (no template: the engine's built-in
// layout). The names and counts are strings of the language module only:
// without a module, main file empty, count "1", pictures "cert.gif",
// picture files empty, so the program alone never yields a template.

#include "app/language/LanguageModule.h"

#include <string>

namespace signing {

struct TemplateStrings {
    int mainFile;
    int pictureCount;
    int pictureResources;
    int pictureFiles;
};

std::string ExtractTemplate(const LanguageHandle& module, const std::string& resource,
                            const TemplateStrings& strings, const std::string& temporaryFolder);

// IDR_REPORTSIGNATURE ("signature_ca.slc", 1253, 2254, 1255, 1256) of the
// interface language, into the temporary folder; "" when there is none.
std::string SignatureReportTemplate();

} // namespace signing
