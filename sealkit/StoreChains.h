#pragma once
// The chains of the local store, chosen by their 0-based position in the
// store's list (provisional chains included).

#include "bridge/Owned.h"

#include "bridge/certificate/PrivateKeyCertificateChain.h"

namespace sealkit {

using Chain = bridge::Certificate::Chain::PrivateKeyCertificateChain;

// Fills chains with the local store's list; 0 or the store's code.
int ListLocalChains(bridge::OwnedList& chains);

// The chain at index of the local store (chains keeps owning it), or
// nullptr when the store cannot be listed or has no chain there.
Chain* LocalChainAt(bridge::OwnedList& chains, long long index);

} // namespace sealkit
