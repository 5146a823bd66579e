#pragma once
// A pending identification request of a web page, as the engine holds it.

#include "bridge/proxy.h"

namespace bridge::Web::Identification::Data {

class Petition : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Web::Identification::Data
