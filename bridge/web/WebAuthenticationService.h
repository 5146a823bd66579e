#pragma once
// The web authentication service has no proxy class of its own: finish runs
// the engine's WebAuthenticationService.finish on the engine object of the
// proxy it is given. 0, or 6 for any failure (no engine object, an object
// of another class, missing method, an engine exception, which is cleared).

#include "bridge/proxy.h"

namespace bridge::Web::Authentication {

int finish(const CryptoObject* service);

} // namespace bridge::Web::Authentication
