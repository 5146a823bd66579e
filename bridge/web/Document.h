#pragma once
// A document a web page sent to be signed, as the engine holds it.

#include "bridge/proxy.h"

namespace bridge::Web::Signature::Data {

class Document : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Web::Signature::Data
