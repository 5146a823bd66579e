/*
 * Refreshes the caller's list from the local store, then picks the chain at that position.
 */
#include "sealkit/StoreChains.h"

namespace sealkit {

Chain* LocalChainAt(domain::StoreChainList& chains, long long index) {
    if (chains.ReloadLocal() != domain::Outcome::Ok)
        return nullptr;
    return chains.Chain(index);
}

} // namespace sealkit
