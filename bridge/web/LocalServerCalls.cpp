/*
 * Starts and finishes a local request server through the given engine service, turning every
 * engine failure into kOtherFailure.
 */
#include "bridge/web/LocalServerCalls.h"

namespace bridge::Web {

int StartLocalServer(EngineCall& call, jclass serviceClass, jobject service, int number) {
    const bool defaultPort = number == 0;
    // Port 0 selects the overload with no arguments: 0 calls start() while 8443 calls start(8443).
    // Other values, negative ones included, go to the engine unchecked.
    jmethodID method = call.Method(serviceClass, "start", defaultPort ? "()V" : "(I)V");
    if (method == nullptr || service == nullptr)
        return kOtherFailure;
    if (defaultPort)
        call.env()->CallVoidMethod(service, method);
    else
        call.env()->CallVoidMethod(service, method, static_cast<jint>(number));
    return call.TakeException({}) == kSuccess ? kSuccess : kOtherFailure;
}

int FinishLocalServer(EngineCall& call, jclass serviceClass, jobject service) {
    jmethodID method = call.Method(serviceClass, "finish", "()V");
    if (method == nullptr || service == nullptr)
        return kOtherFailure;
    call.env()->CallVoidMethod(service, method);
    return call.TakeException({}) == kSuccess ? kSuccess : kOtherFailure;
}

} // namespace bridge::Web
