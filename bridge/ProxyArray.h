#pragma once
// Turns an engine array into a new ProxyList, element by element, releasing
// each element's local reference as it goes so long arrays fit the call's
// local frame.

#include "bridge/EngineCall.h"

#include <cstddef>
#include <memory>

namespace bridge {

template <typename MakeProxy>
ProxyList* WrapArray(EngineCall& call, jobjectArray array, std::size_t limit,
                     MakeProxy&& makeProxy) {
    JNIEnv* env = call.env();
    auto list = std::make_unique<ProxyList>();
    const jsize length = env->GetArrayLength(array);
    for (jsize i = 0; i < length && static_cast<std::size_t>(i) < limit; ++i) {
        jobject element = env->GetObjectArrayElement(array, i);
        if (env->ExceptionCheck())
            break; // the guard clears it
        std::unique_ptr<CryptoObject> proxy(makeProxy(element));
        list->push_back(proxy.get());
        proxy.release();
        env->DeleteLocalRef(element);
    }
    return list.release();
}

} // namespace bridge
