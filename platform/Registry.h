#pragma once
// The current user's registry (HKEY_CURRENT_USER), kept in one file.
//
// Keys are paths of names joined by "\" ("Software\Kelvora\renewkit");
// empty names are dropped, so "\Software\X\" is "Software\X", and "" is the
// root. Key and value names match without regard to case (ASCII) and keep
// the spelling they were created with. A value is a string, a 32-bit
// number or bytes.
//
// Where: $KELVORA_REGISTRY_DIR when set (tests), else
// $XDG_CONFIG_HOME/kelvora, else ~/.config/kelvora; the file is "user.reg"
// (mode 0600, format in RegistryFile.h), the folder is made with mode 0700.
// Every call reads the file afresh, so values written by one process are
// seen by the next; every change is made under an exclusive lock of the
// folder and written atomically.
//
// Internet Settings: in the key kInternetSettingsKey, ProxyEnable and
// ProxyServer that the file does not hold are taken from the environment
// (RegistryProxyDefaults.h); that key always opens.
//
// Errors: ENOENT for a missing key or value, ENOMSG for a value of another
// type, errno values of the file system otherwise.

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using RegistryBytes = std::vector<std::uint8_t>;
using RegistryData = std::variant<std::string, std::uint32_t, RegistryBytes>;

// The folder of the registry file, made when missing.
Result<std::string> RegistryFolder();

class RegistryKey {
public:
    // An existing key (or one of the keys above an existing key).
    static Result<RegistryKey> Open(std::string_view path);
    // The key, made with the keys above it when missing.
    static Result<RegistryKey> Create(std::string_view path);

    const std::string& path() const { return m_path; }

    Result<RegistryData> ReadValue(std::string_view name) const;
    Result<std::string> ReadString(std::string_view name) const;
    Result<std::uint32_t> ReadDword(std::string_view name) const;
    Result<RegistryBytes> ReadBinary(std::string_view name) const;

    Result<void> WriteValue(std::string_view name, RegistryData data);
    Result<void> WriteString(std::string_view name, std::string_view value);
    Result<void> WriteDword(std::string_view name, std::uint32_t value);
    Result<void> WriteBinary(std::string_view name, const RegistryBytes& value);

    // ENOENT when there is no such value.
    Result<void> DeleteValue(std::string_view name);

    // The names of the keys directly below, sorted without regard to case.
    Result<std::vector<std::string>> SubKeyNames() const;

private:
    RegistryKey(std::string folder, std::string path)
        : m_folder(std::move(folder)), m_path(std::move(path)) {}

    std::string m_folder; // where user.reg lies
    std::string m_path;   // normalised key path
};

} // namespace platform
