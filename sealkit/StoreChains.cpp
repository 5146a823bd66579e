#include "sealkit/StoreChains.h"

#include "bridge/CryptoService.h"

namespace sealkit {

int ListLocalChains(bridge::OwnedList& chains) {
    bridge::Certificate::CertificateStoreService* store = bridge::getLocalCertificateStoreService();
    if (store == nullptr)
        return bridge::kOtherFailure;
    return store->getPrivateKeyCertificateChains(chains.out());
}

Chain* LocalChainAt(bridge::OwnedList& chains, long long index) {
    if (ListLocalChains(chains) != bridge::kSuccess)
        return nullptr;
    return chains.at<Chain>(index);
}

} // namespace sealkit
