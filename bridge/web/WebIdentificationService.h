#pragma once
// The local identification server web pages ask for the certificate in use.

#include "bridge/proxy.h"
#include "bridge/web/Petition.h"

namespace bridge::Web::Identification {

class WebIdentificationService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Web::Identification
