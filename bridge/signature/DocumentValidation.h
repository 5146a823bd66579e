#pragma once
// The validation of every signature of one signed file, as the engine made
// it (ETSI EN 319 102-1 indications): the one-line verdicts for people, the
// machine-readable report (ETSI TS 119 102-2 structure, XML) and whether
// every signature passed all come from this one validation, so the status
// of each certificate is asked once.

#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Signature::Validation {

class DocumentValidation : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Writes the XML report to path (put in place only when the engine
    // succeeded): 0; a failure to create the file 3; IOException 4, others 6.
    int writeXML(std::u16string_view path);
    // 0 and a new UTF-16 text, one line per signature ("1 Ana Bars: valid,
    // time-stamped ..."), or one line for a file without signatures ("not a
    // signed file ..."); the caller frees it with free(). 6 on failure.
    int getSummary(char16_t** summary);
    // 0 and true exactly when the file holds signatures and every one is
    // TOTAL-PASSED; 6 on failure (and false).
    int isTotalPassed(bool* passed);
};

} // namespace bridge::Signature::Validation
