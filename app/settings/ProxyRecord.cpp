/*
 * Converts a ProxyRecord to and from the fixed 201-byte layout of proxy.cfg and reads or replaces
 * that file in one piece.
 */
#include "app/settings/ProxyRecord.h"

#include "app/settings/RecordField.h"
#include "platform/AtomicFile.h"

std::array<char, kProxyRecordSize> ProxyRecord::ToBytes() const {
    // Value-initialised to zeros. PutRecordField writes no terminator, so these zeros end each
    // text and fill the unused bytes.
    std::array<char, kProxyRecordSize> bytes{};
    PutRecordField(bytes, 0, host);
    PutRecordField(bytes, 50, port);
    PutRecordField(bytes, 100, userName);
    PutRecordField(bytes, 150, password);
    bytes[200] = requiresLogin ? 1 : 0;
    return bytes;
}

ProxyRecord ProxyRecord::FromBytes(std::string_view bytes) {
    ProxyRecord record;
    record.host = GetRecordField(bytes, 0);
    record.port = GetRecordField(bytes, 50);
    record.userName = GetRecordField(bytes, 100);
    record.password = GetRecordField(bytes, 150);
    // The size check lets a file shorter than 201 bytes read as needing no login instead of
    // reading past its end.
    record.requiresLogin = bytes.size() > 200 && bytes[200] != 0;
    return record;
}

ProxyRecord ReadProxyRecordFile(const std::string& path) {
    auto bytes = platform::ReadWholeFile(path);
    return bytes ? ProxyRecord::FromBytes(*bytes) : ProxyRecord();
}

platform::Result<void> WriteProxyRecordFile(const std::string& path, const ProxyRecord& record) {
    const auto bytes = record.ToBytes();
    // Written in one atomic call with private access, because the record holds the password in
    // plain text.
    return platform::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()),
                                         platform::FileAccess::Private);
}
