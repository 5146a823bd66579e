// The seven exports. The session is the one process-wide object: empty
// while no session is open. Every export runs through Guard, so nothing
// thrown inside crosses into the host.
#include "renewkit/RenewKit.h"

#include "renewkit/TUpd.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Null before initUpdate and after endUpdate. Every export tests it before touching the session.
std::unique_ptr<renewkit::TUpd> g_session;

// Maps true to 1 and false to 0. An exception is logged to standard error under the export's name
// and turns into 0, which the void exports discard.
template <typename Work> uint16_t Guard(const char* name, Work work) {
    try {
        return work() ? 1 : 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "renewkit: %s failed: %s\n", name, failure.what());
    } catch (...) {
        std::fprintf(stderr, "renewkit: %s failed\n", name);
    }
    return 0;
}

// A null C string from the host becomes empty, since building std::string from a null pointer is
// undefined.
std::string Text(const char* text) {
    return text ? text : "";
}

} // namespace

extern "C" void initUpdate(intptr_t notifyWindow, const char* password, const char* configPath,
                           const char* configName, const char* libraryFolder, uint32_t configKind,
                           uint32_t protocol) {
    Guard("initUpdate", [&] {
        // A second initUpdate is refused and leaves the open session as it was.
        if (g_session) {
            std::fprintf(stderr, "renewkit: initUpdate: a session is already open\n");
            return false;
        }
        renewkit::SessionOptions options;
        options.notifyWindow = notifyWindow;
        options.password = Text(password);
        options.configPath = Text(configPath);
        options.configName = Text(configName);
        options.libraryFolder = Text(libraryFolder);
        // Only the low 16 bits are kept: 0x00010002 gives protocol 2.
        options.configKind = static_cast<uint16_t>(configKind & 0xFFFF);
        options.protocol = static_cast<uint16_t>(protocol & 0xFFFF);
        auto session = renewkit::TUpd::Create(options);
        if (!session) {
            // No value to return: the host learns it as an error message.
            std::fprintf(stderr, "renewkit: %s\n", session.error().context.c_str());
            // The record lives until the lambda returns, so the address passed as lParam is valid
            // only during the synchronous Send.
            auto record = std::make_unique<renewkit::TUpdNotification>();
            *record = {};
            record->SetMessage(session.error().context);
            platform::MessageQueue::Main().Send(notifyWindow, renewkit::UPD_ERROR, 0,
                                                reinterpret_cast<std::intptr_t>(record.get()));
            return false;
        }
        g_session = std::move(*session);
        return true;
    });
}

extern "C" uint16_t checkUpdateDownload(void) {
    // && short-circuits, so with no session the answer is 0 without any call.
    return Guard("checkUpdateDownload",
                 [] { return g_session && g_session->CheckUpdateDownload(); });
}

extern "C" uint16_t checkUpdateInstall(void) {
    return Guard("checkUpdateInstall", [] { return g_session && g_session->CheckUpdateInstall(); });
}

extern "C" uint16_t downloadUpdate(void) {
    return Guard("downloadUpdate", [] { return g_session && g_session->DownloadUpdate(); });
}

extern "C" uint16_t installUpdate(void) {
    return Guard("installUpdate", [] { return g_session && g_session->InstallUpdate(); });
}

extern "C" void cancelUpdate(void) {
    Guard("cancelUpdate", [] {
        if (g_session)
            g_session->CancelUpdate();
        // true even without a session, since the result is discarded.
        return true;
    });
}

extern "C" void endUpdate(void) {
    Guard("endUpdate", [] {
        if (!g_session)
            return false;
        // Moving the session out empties g_session first, so calls made during the steps below, or
        // after one throws, see no session. The local still destroys the object when the lambda
        // exits.
        std::unique_ptr<renewkit::TUpd> session = std::move(g_session);
        session->ReleaseModule();
        session->SaveVersions();
        return true;
    });
}
