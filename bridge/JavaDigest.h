#pragma once
// Inside an engine call: SHA-256 through java.security.MessageDigest, fed by
// the caller in pieces. A failure leaves the engine's exception pending for
// the operation's guard and makes every later step fail.

#include "bridge/EngineCall.h"

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace bridge {

class JavaDigest {
public:
    explicit JavaDigest(EngineCall& call);

    bool ok() const { return m_digest != nullptr; }
    void Update(std::string_view bytes);
    void Update(jbyteArray bytes);
    // Lower-case hexadecimal; nothing after any failure.
    std::optional<std::string> Finish();

private:
    EngineCall& m_call;
    jobject m_digest = nullptr;
    jmethodID m_update = nullptr;
    jmethodID m_updateAll = nullptr;
    jmethodID m_finish = nullptr;
};

} // namespace bridge
