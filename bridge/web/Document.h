#pragma once
// A document a web page sent to be signed, as the engine holds it: its bytes
// and file name, where the signed result goes and how.
//
// Texts come as new UTF-16 texts the caller frees with free(), or nullptr
// when the engine gives none or fails. The flags are false also on a
// failure. getElement gives the bytes in a new buffer (free() it) and their
// count, or nullptr (count 0).

#include "bridge/proxy.h"

#include <cstddef>

namespace bridge::Web::Signature::Data {

class Document : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    char16_t* getSendTo();
    char16_t* getDocumentName();
    char16_t* getSendFormat();
    char16_t* getCookie();
    // The origin (scheme://host[:port]) of the page that sent the document.
    char16_t* getOrigin();
    bool isSendToMail();
    bool isSendToHttp();
    unsigned char* getElement(std::size_t* count);
};

} // namespace bridge::Web::Signature::Data
