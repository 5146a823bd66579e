#pragma once
// Builds the status proxy for the answer of checkMainCertificateStatus:
// good for an empty answer or a GoodStatus, revoked (reason, local time)
// for a RevokedStatus, unknown for anything else.

#include "bridge/EngineCall.h"
#include "bridge/certificate/CertificateStatus.h"

namespace bridge::Certificate::Status {

CertificateStatus* StatusFromEngine(EngineCall& call, jobject answer);

} // namespace bridge::Certificate::Status
