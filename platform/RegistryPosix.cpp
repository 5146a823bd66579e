#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/Environment.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryProxyDefaults.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFileName = "user.reg";

Result<void> MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return Error::FromErrno("mkdir " + part);
        if (slash == std::string::npos)
            return {};
    }
}

Result<RegistryFile> Load(const std::string& folder) {
    auto text = ReadWholeFile(JoinPath(folder, kFileName));
    if (!text) {
        if (text.error().code == ENOENT)
            return RegistryFile();
        return text.error();
    }
    return RegistryFile::Parse(*text);
}

// Holds the folder's exclusive lock while a change is read, made and saved,
// so that two processes never lose each other's changes.
class ChangeLock {
public:
    static Result<ChangeLock> Take(const std::string& folder) {
        if (auto made = MakeFolders(folder); !made)
            return made.error();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Error::FromErrno("open " + folder);
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                Error error = Error::FromErrno("lock " + folder);
                ::close(fd);
                return error;
            }
        }
        return ChangeLock(fd);
    }
    ChangeLock(ChangeLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ChangeLock& operator=(ChangeLock&&) = delete;
    ~ChangeLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }

private:
    explicit ChangeLock(int fd) : m_fd(fd) {}
    int m_fd;
};

template <typename Change> Result<void> ChangeFile(const std::string& folder, Change change) {
    auto lock = ChangeLock::Take(folder);
    if (!lock)
        return lock.error();
    auto file = Load(folder);
    if (!file)
        return file.error();
    auto changed = change(*file);
    if (!changed)
        return changed.error();
    if (!*changed)
        return {};
    return WriteFileAtomically(JoinPath(folder, kFileName), file->Format(), FileAccess::Private);
}

template <typename T> Result<T> Typed(Result<RegistryData> data, const char* what) {
    if (!data)
        return data.error();
    if (auto* value = std::get_if<T>(&*data))
        return std::move(*value);
    return Error{ENOMSG, std::string("registry value is not ") + what};
}

} // namespace

Result<std::string> RegistryFolder() {
    if (auto folder = ReadEnvironmentNonEmpty("KELVORA_REGISTRY_DIR"))
        return *folder;
    const std::string config = UserConfigFolder();
    if (config.empty())
        return Error{ENOENT, "no home folder for the registry"};
    return JoinPath(config, "kelvora");
}

Result<RegistryKey> RegistryKey::Open(std::string_view path) {
    auto folder = RegistryFolder();
    if (!folder)
        return folder.error();
    std::string normalized = NormalizeRegistryPath(path);
    if (!IsInternetSettingsKey(normalized)) {
        auto file = Load(*folder);
        if (!file)
            return file.error();
        if (!file->Exists(normalized))
            return Error{ENOENT, "registry key " + normalized};
    }
    return RegistryKey(std::move(*folder), std::move(normalized));
}

Result<RegistryKey> RegistryKey::Create(std::string_view path) {
    auto folder = RegistryFolder();
    if (!folder)
        return folder.error();
    std::string normalized = NormalizeRegistryPath(path);
    auto made = ChangeFile(*folder, [&](RegistryFile& file) -> Result<bool> {
        if (normalized.empty() || file.Find(normalized))
            return false;
        file.FindOrAdd(normalized);
        return true;
    });
    if (!made)
        return made.error();
    return RegistryKey(std::move(*folder), std::move(normalized));
}

Result<RegistryData> RegistryKey::ReadValue(std::string_view name) const {
    auto file = Load(m_folder);
    if (!file)
        return file.error();
    if (const auto* key = file->Find(m_path))
        if (const auto* data = RegistryFile::FindValue(*key, name))
            return *data;
    if (IsInternetSettingsKey(m_path))
        if (auto derived = ProxyValueFromEnvironment(name))
            return std::move(*derived);
    return Error{ENOENT, "registry value " + m_path + "\\" + std::string(name)};
}

Result<std::string> RegistryKey::ReadString(std::string_view name) const {
    return Typed<std::string>(ReadValue(name), "a string");
}

Result<std::uint32_t> RegistryKey::ReadDword(std::string_view name) const {
    return Typed<std::uint32_t>(ReadValue(name), "a 32-bit number");
}

Result<RegistryBytes> RegistryKey::ReadBinary(std::string_view name) const {
    return Typed<RegistryBytes>(ReadValue(name), "binary");
}

Result<void> RegistryKey::WriteValue(std::string_view name, RegistryData data) {
    return ChangeFile(m_folder, [&](RegistryFile& file) -> Result<bool> {
        RegistryFile::SetValue(file.FindOrAdd(m_path), name, std::move(data));
        return true;
    });
}

Result<void> RegistryKey::WriteString(std::string_view name, std::string_view value) {
    return WriteValue(name, RegistryData(std::string(value)));
}

Result<void> RegistryKey::WriteDword(std::string_view name, std::uint32_t value) {
    return WriteValue(name, RegistryData(value));
}

Result<void> RegistryKey::WriteBinary(std::string_view name, const RegistryBytes& value) {
    return WriteValue(name, RegistryData(value));
}

Result<void> RegistryKey::DeleteValue(std::string_view name) {
    return ChangeFile(m_folder, [&](RegistryFile& file) -> Result<bool> {
        // Find first: a missing key must not be made by a deletion.
        if (file.Find(m_path) && RegistryFile::EraseValue(file.FindOrAdd(m_path), name))
            return true;
        return Error{ENOENT, "registry value " + m_path + "\\" + std::string(name)};
    });
}

Result<std::vector<std::string>> RegistryKey::SubKeyNames() const {
    auto file = Load(m_folder);
    if (!file)
        return file.error();
    return file->SubKeyNames(m_path);
}

} // namespace platform
