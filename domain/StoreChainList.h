#pragma once
// The chains of a certificate store, in the order getPrivateKeyCertificateChains
// gives them (private-key chains, and provisional ones as
// SelfSignedCertificateChain). Element i is the i-th item of Corvane's
// certificate list and the chain sealkit's callers name by index i. The list
// owns its proxies; Reload and Release free them, so a chain borrowed from it
// is valid until then. Main thread only, like every engine call.

#include "bridge/Owned.h"
#include "domain/Outcome.h"

#include <optional>

namespace bridge::Certificate {
class CertificateStoreService;
namespace Chain {
class PrivateKeyCertificateChain;
}
} // namespace bridge::Certificate

namespace domain {

class StoreChainList {
public:
    // Releases the current list (when there is one), then asks the store
    // for its chains again: the engine's outcome (OtherFailure without a
    // store); on failure the list exists and is empty.
    Outcome Reload(bridge::Certificate::CertificateStoreService* store);
    // The same for the engine's local store of the home.
    Outcome ReloadLocal();
    void Release() { m_list.reset(); }

    bool Exists() const { return m_list.has_value(); }
    int Count() const { return m_list ? static_cast<int>(m_list->size()) : 0; }
    // Element index, nullptr when there is none.
    bridge::Certificate::Chain::PrivateKeyCertificateChain* Chain(long long index) const;

private:
    std::optional<bridge::OwnedList> m_list;
};

} // namespace domain
