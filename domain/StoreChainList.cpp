/*
 * Loads and reads one store's certificate chains. Reload drops the old list and builds a fresh
 * one, which the store's chain query fills through its out() target. Chain then reads typed
 * elements back by index.
 */
#include "domain/StoreChainList.h"

#include "bridge/CryptoService.h"
#include "bridge/certificate/CertificateStoreService.h"

namespace domain {

Outcome StoreChainList::Reload(bridge::Certificate::CertificateStoreService* store) {
    // Old proxies are freed before the new list exists, so chains borrowed earlier are no longer
    // valid from here on.
    m_list.reset();
    m_list.emplace();
    if (store == nullptr)
        return Outcome::OtherFailure;
    return OutcomeOf(store->getPrivateKeyCertificateChains(m_list->out()));
}

Outcome StoreChainList::ReloadLocal() {
    return Reload(bridge::getLocalCertificateStoreService());
}

bridge::Certificate::Chain::PrivateKeyCertificateChain*
StoreChainList::Chain(long long index) const {
    // Before the first Reload, or after Release, there is no list to index.
    if (!m_list)
        return nullptr;
    return m_list->at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(index);
}

} // namespace domain
