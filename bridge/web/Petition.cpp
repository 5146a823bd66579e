/*
 * Reads the origin of a web identification petition from its engine object, giving a new UTF-16
 * text from CopyWide, or nullptr when the method or object is null or the engine throws.
 */
#include "bridge/web/Petition.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"

namespace bridge::Web::Identification::Data {

char16_t* Petition::getOrigin() {
    return GuardedValue<char16_t*>("getOrigin", nullptr, [&](EngineCall& call) -> char16_t* {
        jmethodID method =
            call.Method(gWebIdentificationClasses.petition, "getOrigin", "()Ljava/lang/String;");
        if (method == nullptr || engineObject() == nullptr)
            return nullptr;
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess)
            return nullptr;
        return call.CopyWide(text);
    });
}

} // namespace bridge::Web::Identification::Data
