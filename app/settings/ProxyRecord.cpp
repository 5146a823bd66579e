#include "app/settings/ProxyRecord.h"

#include "platform/AtomicFile.h"

#include <algorithm>

namespace {

void PutField(std::array<char, kProxyRecordSize>& bytes, size_t offset, const std::string& text) {
    const size_t length = std::min(text.size(), kProxyFieldSize - 1);
    std::copy_n(text.data(), length, bytes.data() + offset);
}

std::string GetField(std::string_view bytes, size_t offset) {
    if (offset >= bytes.size())
        return {};
    std::string_view field = bytes.substr(offset, kProxyFieldSize);
    return std::string(field.substr(0, field.find('\0')));
}

} // namespace

std::array<char, kProxyRecordSize> ProxyRecord::ToBytes() const {
    std::array<char, kProxyRecordSize> bytes{};
    PutField(bytes, 0, host);
    PutField(bytes, 50, port);
    PutField(bytes, 100, userName);
    PutField(bytes, 150, password);
    bytes[200] = requiresLogin ? 1 : 0;
    return bytes;
}

ProxyRecord ProxyRecord::FromBytes(std::string_view bytes) {
    ProxyRecord record;
    record.host = GetField(bytes, 0);
    record.port = GetField(bytes, 50);
    record.userName = GetField(bytes, 100);
    record.password = GetField(bytes, 150);
    record.requiresLogin = bytes.size() > 200 && bytes[200] != 0;
    return record;
}

ProxyRecord ReadProxyRecordFile(const std::string& path) {
    auto bytes = platform::ReadWholeFile(path);
    return bytes ? ProxyRecord::FromBytes(*bytes) : ProxyRecord();
}

platform::Result<void> WriteProxyRecordFile(const std::string& path, const ProxyRecord& record) {
    const auto bytes = record.ToBytes();
    return platform::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()),
                                         platform::FileAccess::Private);
}
