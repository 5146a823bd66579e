#include "bridge/EngineSession.h"
#include "bridge/proxy.h"

namespace bridge {

CryptoObject::CryptoObject(jobject engineObject) : m_object(engineObject) {}

CryptoObject::~CryptoObject() {
    if (m_object == nullptr)
        return;
    // Only the session's thread may touch the environment; a proxy destroyed
    // elsewhere keeps its engine object alive rather than corrupt the VM.
    if (OnSessionThread())
        TheEngineSession().env->DeleteGlobalRef(m_object);
}

void DeleteProxyList(ProxyList** list) {
    if (list == nullptr || *list == nullptr)
        return;
    for (CryptoObject* proxy : **list)
        delete proxy;
    delete *list;
    *list = nullptr;
}

} // namespace bridge
