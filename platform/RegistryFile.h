#pragma once
// The text form of the registry file (user.reg), and the keys it holds.
//
//   # comment lines and blank lines are ignored
//   [Software\Kelvora\renewkit]
//   sz:LocalDirectory=/home/ana/updates/
//   dword:Port=21
//   binary:Blob=01a2ff
//
// A "[path]" line starts a key; each line below it holds one value as
// type:name=data, with type "sz" (text), "dword" (decimal, 0 to 4294967295)
// or "binary" (two hexadecimal digits a byte). In key names, value names and
// texts the bytes "%", "=", "[", "]", "\r", "\n" and other control bytes are
// written as %XX (hexadecimal). Lines that do not parse are dropped.

#include "platform/Registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// "\A\\B\" -> "A\B".
std::string NormalizeRegistryPath(std::string_view path);

class RegistryFile {
public:
    struct Key {
        std::string path;
        std::vector<std::pair<std::string, RegistryData>> values;
    };

    static RegistryFile Parse(std::string_view text);
    std::string Format() const;

    // The paths are normalised ones.
    bool Exists(std::string_view path) const; // stored, or above a stored key
    const Key* Find(std::string_view path) const;
    Key& FindOrAdd(std::string_view path);
    std::vector<std::string> SubKeyNames(std::string_view path) const;

    static const RegistryData* FindValue(const Key& key, std::string_view name);
    static void SetValue(Key& key, std::string_view name, RegistryData data);
    static bool EraseValue(Key& key, std::string_view name);

private:
    std::vector<Key> m_keys;
};

} // namespace platform
