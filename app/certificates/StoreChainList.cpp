/*
 * Holds the store's private key chains, replaced as a whole by each Reload.
 */
#include "app/certificates/StoreChainList.h"

#include "bridge/certificate/CertificateStoreService.h"

int StoreChainList::Reload(bridge::Certificate::CertificateStoreService* store) {
    m_list.reset();
    // A fresh empty list is kept even without a store, so chains from an earlier load are never
    // returned after a failed reload.
    m_list.emplace();
    if (store == nullptr)
        return bridge::kOtherFailure;
    return store->getPrivateKeyCertificateChains(m_list->out());
}

bridge::Certificate::Chain::PrivateKeyCertificateChain* StoreChainList::Chain(int index) const {
    if (!m_list)
        return nullptr;
    return m_list->at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(index);
}
