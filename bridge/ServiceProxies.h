#pragma once
// Proxies of the web, transport and cipher services, one header each.

#include "bridge/cipher/CipherService.h"
#include "bridge/transport/TransportSignatureService.h"
#include "bridge/web/WebIdentificationService.h"
#include "bridge/web/WebSignatureService.h"
