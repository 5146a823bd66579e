#pragma once
// The local signature server web pages send documents to.

#include "bridge/proxy.h"
#include "bridge/web/Document.h"

namespace bridge::Web::Signature {

class WebSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Web::Signature
