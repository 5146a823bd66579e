/*
 * Converts the two mail records to and from their fixed binary layouts, and reads or writes them
 * as whole files. Reading lays the file over the bytes of a default record, so short or missing
 * files still give a record. Writing first checks that every text fits its field, then replaces
 * the file atomically with private access.
 */
#include "app/configuration/MailAccounts.h"

#include "app/configuration/ConfigRecordFile.h"
#include "app/settings/RecordField.h"
#include "platform/ApplicationHome.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace mail {

namespace {

// True only when every listed text fits its field; a single text that is too long refuses the
// whole record.
bool AllFit(std::initializer_list<const std::string*> texts) {
    return std::all_of(texts.begin(), texts.end(),
                       [](const std::string* text) { return FitsRecordField(*text); });
}

// The file's bytes over those of the empty record, so a short file keeps
// the empty record's values where it ends.
template <size_t N>
std::string OverEmpty(const std::array<char, N>& empty, std::string_view bytes) {
    // Starts from the empty record's bytes and copies at most N bytes of the file. For example, a
    // 10-byte email.cfg replaces only bytes 0 to 9, so the rest, the authentication byte included,
    // stay as in the empty record. The extra bytes of a longer file are dropped.
    std::string whole(empty.data(), N);
    std::copy_n(bytes.data(), std::min(bytes.size(), N), whole.data());
    return whole;
}

template <typename Record> Record ReadRecordFile(const std::string& path) {
    auto bytes = platform::ReadWholeFile(path);
    // A file that cannot be read gives the default record.
    return bytes ? Record::FromBytes(*bytes) : Record();
}

template <typename Record>
platform::Result<void> WriteRecordFile(const std::string& path, const Record& record) {
    // A record that does not fit is refused whole rather than cut, so nothing is written.
    if (!record.Fits())
        return platform::Error{EINVAL, "a text does not fit its 49-byte field: " + path};
    const auto bytes = record.ToBytes();
    return platform::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()),
                                         platform::FileAccess::Private);
}

std::string HomeRecordPath(const char* fileName) {
    return ConfigRecordPath(platform::ApplicationHome(), fileName);
}

} // namespace

bool DocumentMailRecord::Fits() const {
    return AllFit({&server, &fullName, &address, &userName, &password});
}

std::array<char, kDocumentMailRecordSize> DocumentMailRecord::ToBytes() const {
    // The buffer starts zero-filled, so unused field bytes are zeros.
    std::array<char, kDocumentMailRecordSize> bytes{};
    PutRecordField(bytes, 0, server);
    PutRecordField(bytes, 50, fullName);
    PutRecordField(bytes, 100, address);
    PutRecordField(bytes, 150, userName);
    PutRecordField(bytes, 200, password);
    // Fields start every 50 bytes; the flag byte follows the fifth field at 250, the last of 251
    // bytes.
    bytes[250] = authenticate ? 1 : 0;
    return bytes;
}

DocumentMailRecord DocumentMailRecord::FromBytes(std::string_view bytes) {
    // The empty record's own bytes are the base, so any gaps read back as its defaults.
    const std::string whole = OverEmpty(DocumentMailRecord().ToBytes(), bytes);
    DocumentMailRecord record;
    record.server = GetRecordField(whole, 0);
    record.fullName = GetRecordField(whole, 50);
    record.address = GetRecordField(whole, 100);
    record.userName = GetRecordField(whole, 150);
    record.password = GetRecordField(whole, 200);
    record.authenticate = whole[250] != 0;
    return record;
}

bool InvoiceMailRecord::Fits() const {
    return AllFit({&server, &fullName, &address, &replyAddress, &userName, &password});
}

std::array<char, kInvoiceMailRecordSize> InvoiceMailRecord::ToBytes() const {
    // The buffer starts zero-filled, so bytes 305 to 307 after the flag byte stay zero.
    std::array<char, kInvoiceMailRecordSize> bytes{};
    // The int32 flag shifts every field by 4: server at 4, password at 254, and the flag byte at
    // 304.
    PutRecordInt32(bytes, 0, replyAddressFlag);
    PutRecordField(bytes, 4, server);
    PutRecordField(bytes, 54, fullName);
    PutRecordField(bytes, 104, address);
    PutRecordField(bytes, 154, replyAddress);
    PutRecordField(bytes, 204, userName);
    PutRecordField(bytes, 254, password);
    bytes[304] = authenticate ? 1 : 0;
    return bytes;
}

InvoiceMailRecord InvoiceMailRecord::FromBytes(std::string_view bytes) {
    // Here the base carries flag 1, so a file shorter than 4 bytes keeps part of that value.
    const std::string whole = OverEmpty(InvoiceMailRecord().ToBytes(), bytes);
    InvoiceMailRecord record;
    record.replyAddressFlag = GetRecordInt32(whole, 0);
    record.server = GetRecordField(whole, 4);
    record.fullName = GetRecordField(whole, 54);
    record.address = GetRecordField(whole, 104);
    record.replyAddress = GetRecordField(whole, 154);
    record.userName = GetRecordField(whole, 204);
    record.password = GetRecordField(whole, 254);
    // Any non-zero byte reads as on.
    record.authenticate = whole[304] != 0;
    return record;
}

DocumentMailRecord ReadDocumentMailRecordFile(const std::string& path) {
    return ReadRecordFile<DocumentMailRecord>(path);
}

InvoiceMailRecord ReadInvoiceMailRecordFile(const std::string& path) {
    return ReadRecordFile<InvoiceMailRecord>(path);
}

platform::Result<void> WriteDocumentMailRecordFile(const std::string& path,
                                                   const DocumentMailRecord& record) {
    return WriteRecordFile(path, record);
}

platform::Result<void> WriteInvoiceMailRecordFile(const std::string& path,
                                                  const InvoiceMailRecord& record) {
    return WriteRecordFile(path, record);
}

DocumentMailRecord ReadDocumentMailRecord() {
    return ReadDocumentMailRecordFile(HomeRecordPath(kDocumentMailFile));
}

platform::Result<void> WriteDocumentMailRecord(const DocumentMailRecord& record) {
    return WriteDocumentMailRecordFile(HomeRecordPath(kDocumentMailFile), record);
}

InvoiceMailRecord ReadInvoiceMailRecord() {
    return ReadInvoiceMailRecordFile(HomeRecordPath(kInvoiceMailFile));
}

platform::Result<void> WriteInvoiceMailRecord(const InvoiceMailRecord& record) {
    return WriteInvoiceMailRecordFile(HomeRecordPath(kInvoiceMailFile), record);
}

} // namespace mail
