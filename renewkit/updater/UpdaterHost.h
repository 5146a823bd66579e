#pragma once
// The host side of renewkit: loads librenewkit.so by path, binds its seven
// exports, and receives its notifications through a notify handle of the
// process's message queue. Used by the updater program, the tests and the
// benchmark.
//
// The handle lives as long as the host; every notification is passed to
// OnNotification (when set) while renewkit waits for it, so the handler
// may call Cancel. Describe turns a notification into one progress line.

#include "platform/MessageQueue.h"
#include "platform/Module.h"
#include "platform/Result.h"
#include "renewkit/RenewKit.h"
#include "renewkit/TUpdNotification.h"

#include <functional>
#include <memory>
#include <string>

namespace renewkit {

class UpdaterHost {
public:
    static platform::Result<std::unique_ptr<UpdaterHost>> Load(const std::string& libraryPath);
    ~UpdaterHost();
    UpdaterHost(const UpdaterHost&) = delete;
    UpdaterHost& operator=(const UpdaterHost&) = delete;

    platform::NotifyHandle Handle() const { return m_handle; }
    std::function<void(unsigned message, const TUpdNotification& record)> OnNotification;

    void Init(const std::string& password, const std::string& configPath,
              const std::string& configName, const std::string& libraryFolder, uint32_t configKind,
              uint32_t protocol) const {
        m_init(m_handle, password.c_str(), configPath.c_str(), configName.c_str(),
               libraryFolder.c_str(), configKind, protocol);
    }
    uint16_t CheckDownload() const { return m_checkDownload(); }
    uint16_t CheckInstall() const { return m_checkInstall(); }
    uint16_t Download() const { return m_download(); }
    uint16_t Install() const { return m_install(); }
    void Cancel() const { m_cancel(); }
    void End() const { m_end(); }

    static std::string MessageName(unsigned message);
    static std::string Describe(unsigned message, const TUpdNotification& record);

private:
    UpdaterHost() = default;

    platform::Module m_library;
    platform::NotifyHandle m_handle = 0;
    RenewKitInitUpdate m_init = nullptr;
    RenewKitQuery m_checkDownload = nullptr;
    RenewKitQuery m_checkInstall = nullptr;
    RenewKitQuery m_download = nullptr;
    RenewKitQuery m_install = nullptr;
    RenewKitAction m_cancel = nullptr;
    RenewKitAction m_end = nullptr;
};

} // namespace renewkit
