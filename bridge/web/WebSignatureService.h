#pragma once
// The local signature server web pages send documents to. The session owns
// the one proxy (getWebSignatureService); never delete it.
//
// start(number): listen on that port of 127.0.0.1, or on the engine's
// default (8887) when number is 0. getPendentPetition hands out the oldest
// document a page sent, once; the caller owns the Document proxy. Results:
// 0, or 6 for any failure (also: no document waiting, then *document stays
// empty).

#include "bridge/proxy.h"
#include "bridge/web/Document.h"

namespace bridge::Web::Signature {

class WebSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    int start(int number);
    // An engine exception left pending before the call is cleared and makes
    // the result 6, even when the server stopped.
    int finish();
    int getPendentPetition(Data::Document** document);
};

} // namespace bridge::Web::Signature
