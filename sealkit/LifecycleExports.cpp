// initializecrypto, finalizecrypto, configProxy.

#include "sealkit/sealkit.h"

#include "bridge/Trace.h"
#include "sealkit/ExportGuard.h"

#include "bridge/ClassTables.h"
#include "bridge/CryptoService.h"
#include "bridge/EngineSession.h"

#include "platform/ApplicationHome.h"

#include <cstdlib>
#include <cstring>

using namespace sealkit;

// Sets the home folder for the engine session, then opens the session. It always returns nullptr,
// whether or not the home was accepted, so a refused path shows up only on stderr.
extern "C" char* SEALKIT_CALL initializecrypto(const char* homePath) {
    return Guarded<char*>("initializecrypto", nullptr, [&]() -> char* {
        if (homePath == nullptr)
            return nullptr;
        bridge::Trace("filepathbase:::: %s\n", homePath);
        bridge::Trace("hInstance %i\n", 0);
        auto program = platform::ExecutablePath();
        bridge::Trace("el path %s\n", program ? program->c_str() : "");
        bridge::Trace("antes crear basepath \n");
        bridge::Trace("antes pasar path \n");
        // The last call wins; a text longer than 254 bytes keeps the previous
        // home (the override refuses it).
        if (auto set = platform::SetHomeOverride(homePath); !set)
            std::fprintf(stderr, "initializecrypto: home path refused (%s)\n",
                         std::strerror(set.error().code));
        bridge::Trace("despues pasar path %s \n", platform::HomeOverride().c_str());
        // Runs after the override, so the session opens with this call's home, or with the earlier
        // one when this one was refused.
        bridge::OpenEngineSession();
        bridge::Trace("termina initialize %s", "(null)");
        return nullptr;
    });
}

extern "C" int SEALKIT_CALL finalizecrypto(void) {
    return Guarded("finalizecrypto", 0, [] {
        // Class tables are released only from the session's thread, because a JNI env belongs to
        // one thread; called from any other thread, it does nothing and still returns 0.
        if (bridge::OnSessionThread())
            bridge::ReleaseAllClassTables(bridge::TheEngineSession().env);
        return 0;
    });
}

// Passes proxy settings to the bridge and always returns 0; a null or empty host makes no call at
// all.
extern "C" int SEALKIT_CDECL configProxy(const char* host, const char* port,
                                         const char* useAuthentication, const char* user,
                                         const char* password) {
    return Guarded("configProxy", 0, [&] {
        if (host == nullptr || host[0] == '\0')
            return 0;
        // atoi's rule: leading digits, 0 when there are none; kept in range.
        const long value = port != nullptr ? std::strtol(port, nullptr, 10) : 0;
        // Example: "8080x" gives 8080, while "70000", "-1" and "abc" each give 0.
        const int number = value < 0 || value > 65535 ? 0 : int(value);
        bridge::setProxyHost(host, number);
        // Credentials are set only when useAuthentication is exactly "1", and a null user or
        // password is passed as an empty text.
        if (useAuthentication != nullptr && std::strcmp(useAuthentication, "1") == 0)
            bridge::setProxyAuthentication(user != nullptr ? user : "",
                                           password != nullptr ? password : "");
        return 0;
    });
}
