#pragma once
// The proxy model of the engine bridge.
//
// Every Java object of the crypto engine that reaches the rest of the system
// is held by a proxy derived from CryptoObject. Proxies are made only by the
// bridge, handled through pointers, never copied, and deleted by whoever owns
// them: the caller of the operation that made them, except the services that
// the engine session caches (the local store, the web services), which live as
// long as the process. Deleting a proxy releases its engine object.
//
// Every operation that can fail returns one of the result codes below; no
// engine exception and no C++ exception ever leaves a bridge call. All calls
// must come from the thread that opened the engine session; a call from any
// other thread fails with kOtherFailure and touches nothing.

#include <jni.h>

#include <list>

namespace bridge {

// Result codes shared by every proxy operation, sealkit export and workflow.
enum ResultCode : int {
    kSuccess = 0,
    kKeyUnusable = 1,   // wrong password or unrecoverable key
    kRemoteFailed = 2,  // the remote service failed or refused
    kFileNotFound = 3,  // a file could not be opened
    kIoFailure = 4,     // input/output or communication failure
    kNotAuthorised = 5, // the service did not authorise the user
    kOtherFailure = 6,  // missing engine method, unlisted exception, empty result
    kBadFormat = 7,     // bad format or invalid data
};

// Base of all proxies. Holds a global JNI reference to the engine object (or
// none); the reference is released when the proxy is destroyed.
class CryptoObject {
public:
    explicit CryptoObject(jobject engineObject = nullptr);
    virtual ~CryptoObject();
    CryptoObject(const CryptoObject&) = delete;
    CryptoObject& operator=(const CryptoObject&) = delete;

    jobject engineObject() const { return m_object; }

private:
    jobject m_object;
};

// Several proxies in the order of the engine's array. The owner of the list
// owns every proxy in it and releases both with DeleteProxyList.
using ProxyList = std::list<CryptoObject*>;

// Destroys the proxy if there is one and empties the pointer.
template <typename P> void DeleteProxy(P** proxy) {
    if (proxy == nullptr)
        return;
    delete *proxy;
    *proxy = nullptr;
}

// Destroys every proxy of the list, frees the list and empties the pointer.
void DeleteProxyList(ProxyList** list);

} // namespace bridge
