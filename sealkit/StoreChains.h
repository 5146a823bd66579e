#pragma once
// The chains of the local store, chosen by their 0-based position in the
// store's list (provisional chains included).

#include "domain/StoreChainList.h"

#include "bridge/certificate/PrivateKeyCertificateChain.h"

namespace sealkit {

using Chain = bridge::Certificate::Chain::PrivateKeyCertificateChain;

// The chain at index of the local store (chains keeps owning it), or
// nullptr when the store cannot be listed or has no chain there.
Chain* LocalChainAt(domain::StoreChainList& chains, long long index);

} // namespace sealkit
