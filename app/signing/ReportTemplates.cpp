/*
 * Extracts the signature report template, with its four numbered strings, from the interface
 * language module through the shared extraction.
 */
#include "app/signing/ReportTemplates.h"

#include "app/certificates/ReportTemplate.h"
#include "app/language/LanguageModules.h"

namespace signing {

std::string SignatureReportTemplate() {
    return ExtractTemplate(InterfaceLanguageModule(), "IDR_REPORTSIGNATURE",
                           {1253, 2254, 1255, 1256});
}

} // namespace signing
