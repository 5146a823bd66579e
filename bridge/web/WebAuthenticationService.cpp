#include "bridge/web/WebAuthenticationService.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"
#include "bridge/web/LocalServerCalls.h"

namespace bridge::Web::Authentication {

int finish(const CryptoObject* service) {
    return GuardedCall("finish", [&](EngineCall& call) {
        jobject object = service != nullptr ? service->engineObject() : nullptr;
        jclass serviceClass = gWebAuthenticationClasses.service;
        // A method of one class called on an object of another is undefined in JNI.
        if (object == nullptr || serviceClass == nullptr ||
            call.env()->IsInstanceOf(object, serviceClass) != JNI_TRUE)
            return int(kOtherFailure);
        return FinishLocalServer(call, serviceClass, object);
    });
}

} // namespace bridge::Web::Authentication
