#pragma once
// The signature report template IDR_REPORTSIGNATURE ("signature_ca.slc",
// strings 1253, 2254, 1255, 1256 of the interface language) taken out to
// the temporary folder by the shared extraction (ExtractTemplate,
// app/certificates/ReportTemplate.h); "" when there is none.

#include <string>

namespace signing {

std::string SignatureReportTemplate();

} // namespace signing
