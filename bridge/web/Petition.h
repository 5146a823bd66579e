#pragma once
// A pending identification request of a web page, as the engine holds it.

#include "bridge/proxy.h"

namespace bridge::Web::Identification::Data {

class Petition : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // The origin (scheme://host[:port]) of the page that asks, as a new
    // UTF-16 text the caller frees with free(); nullptr when the engine
    // gives none or fails.
    char16_t* getOrigin();
};

} // namespace bridge::Web::Identification::Data
