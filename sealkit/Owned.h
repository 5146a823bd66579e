#pragma once
// Ownership of what the bridge hands out during one export: proxies the
// caller owns, lists of proxies, and texts released with free(). Everything
// an export obtains is released when it returns; the session's cached local
// store is never owned here.

#include "bridge/proxy.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace sealkit {

template <typename P> using Owned = std::unique_ptr<P>;

struct FreeText {
    void operator()(void* text) const { std::free(text); }
};
using OwnedWide = std::unique_ptr<char16_t, FreeText>;
using OwnedText = std::unique_ptr<char, FreeText>;

class OwnedList {
public:
    OwnedList() = default;
    ~OwnedList() { bridge::DeleteProxyList(&m_list); }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    bridge::ProxyList** out() { return &m_list; }
    std::size_t size() const { return m_list != nullptr ? m_list->size() : 0; }
    // The element at position index as a P, or nullptr when there is none
    // (negative, too large, or of another kind). The list keeps owning it.
    template <typename P> P* at(long long index) const {
        if (m_list == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_list->size())
            return nullptr;
        auto it = m_list->begin();
        std::advance(it, index);
        return dynamic_cast<P*>(*it);
    }

private:
    bridge::ProxyList* m_list = nullptr;
};

} // namespace sealkit
