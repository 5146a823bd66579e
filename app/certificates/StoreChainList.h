#pragma once
// StoreChainList: the chains of the local certificate store, in the order
// getPrivateKeyCertificateChains gives them (private-key chains, and
// provisional ones as SelfSignedCertificateChain). Element i is the i-th
// item of the certificate list. The list owns its proxies; Reload and
// Release free them, so a chain borrowed from it is valid until then.
// Main thread only, like every engine call.

#include "bridge/Owned.h"

#include <optional>

namespace bridge::Certificate {
class CertificateStoreService;
namespace Chain {
class PrivateKeyCertificateChain;
}
} // namespace bridge::Certificate

class StoreChainList {
public:
    // Releases the current list (when there is one), then asks the store
    // for its chains again. The engine's result code (6 without a store);
    // on failure the list exists and is empty.
    int Reload(bridge::Certificate::CertificateStoreService* store);
    void Release() { m_list.reset(); }

    bool Exists() const { return m_list.has_value(); }
    int Count() const { return m_list ? static_cast<int>(m_list->size()) : 0; }
    // Element index, nullptr when there is none.
    bridge::Certificate::Chain::PrivateKeyCertificateChain* Chain(int index) const;

private:
    std::optional<bridge::OwnedList> m_list;
};
