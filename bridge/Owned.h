#pragma once
// Ownership of what the bridge hands out: proxies the caller owns, lists of
// proxies, and texts released with free(). Callers (sealkit's exports, the
// application's dialogs) hold what they obtain in these and never release a
// proxy or a list by hand; the session's cached services (the local store,
// the web services) are never owned here.
//
// An operation that hands out a proxy through a P** fills an Owned<P>
// through Into():
//     Owned<SignedData> data;
//     int code = service->initSignedData(path, Into(data));

#include "bridge/proxy.h"

#include <cstdlib>
#include <iterator>
#include <memory>

namespace bridge {

template <typename P> using Owned = std::unique_ptr<P>;

struct FreeText {
    void operator()(void* text) const { std::free(text); }
};
using OwnedWide = std::unique_ptr<char16_t, FreeText>;
using OwnedText = std::unique_ptr<char, FreeText>;

// Lends an operation the P** it fills; what it put there is owned by target
// at the end of the full expression, so read target in the next statement
// (`f(Into(x)) == 0 && x` still sees x empty).
template <typename P> class IntoOwned {
public:
    explicit IntoOwned(Owned<P>& target) : m_target(target) {}
    ~IntoOwned() { m_target.reset(m_raw); }
    IntoOwned(const IntoOwned&) = delete;
    IntoOwned& operator=(const IntoOwned&) = delete;
    operator P**() { return &m_raw; }

private:
    Owned<P>& m_target;
    P* m_raw = nullptr;
};

template <typename P> IntoOwned<P> Into(Owned<P>& target) {
    return IntoOwned<P>(target);
}

class OwnedList {
public:
    OwnedList() = default;
    ~OwnedList() { DeleteProxyList(&m_list); }
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    ProxyList** out() { return &m_list; }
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
    ProxyList* m_list = nullptr;
};

} // namespace bridge
