/*
 * Writes a chain's HTML report to a fixed file under the application home and returns that path,
 * even when nothing was written.
 */
#include "app/certificates/ChainReport.h"

#include "app/language/ReportTemplates.h"
#include "app/settings/ApplicationPaths.h"
#include "bridge/certificate/CertificateService.h"
#include "platform/Text.h"

std::string RenderChainReport(bridge::Certificate::CertificateService* service,
                              bridge::Certificate::Chain::CertificateChain* chain) {
    const std::string report = ApplicationPaths::Current().home + "/jre/temp.html";
    if (service != nullptr && chain != nullptr) {
        const std::string stylesheet = CertificateReportTemplate();
        const std::u16string path = platform::Utf8ToUtf16(report);
        // An empty template means the language has no stylesheet, so the engine's own layout is
        // used.
        if (!stylesheet.empty())
            service->exportToHTML(chain, path, platform::Utf8ToUtf16(stylesheet));
        else
            service->exportToHTML(chain, path);
    }
    return report;
}
