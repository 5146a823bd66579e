#pragma once
// The local identification server web pages ask for the certificate in use.
// The session owns the one proxy (getWebIdentificationService); never delete
// it.
//
// start(number): listen on that port of 127.0.0.1, or on the engine's
// default (8889) when number is 0. getPendentPetition hands out the oldest
// petition whose page still waits, once; the caller owns the Petition proxy.
// processPetition sends the page its answer: the certificate identifier
// (UTF-8), or an empty text when the user declined. Results: 0, or 6 for any
// failure (also: no petition waiting, then *petition stays empty; a page that
// stopped waiting).

#include "bridge/proxy.h"
#include "bridge/web/Petition.h"

#include <string_view>

namespace bridge::Web::Identification {

class WebIdentificationService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    int start(int number);
    int finish();
    int getPendentPetition(Data::Petition** petition);
    int processPetition(const Data::Petition* petition, std::string_view identifier);
};

} // namespace bridge::Web::Identification
