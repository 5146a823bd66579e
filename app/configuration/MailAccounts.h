#pragma once
// The two mail accounts of the user, each the whole content of a small
// binary file of the home's jre folder (little-endian, 50-byte text fields
// of app/settings/RecordField.h):
//
//   DocumentMailRecord, jre/email.cfg, 251 bytes: the account that mails
//   signed documents.
//     0 server | 50 full name | 100 address | 150 user name | 200 password |
//     250 authentication flag (1 byte)
//
//   InvoiceMailRecord, jre/emailft.cfg, 308 bytes: the account of the
//   telematic invoices.
//     0 reply-address flag (int32; 1 shows the reply address in the
//     account editor, written back as read) | 4 server | 54 full name |
//     104 address | 154 reply address | 204 user name | 254 password |
//     304 authentication flag (1 byte) | 305 three bytes of padding
//
// The password is stored as plain text (the format stays), so both files
// are written atomically with mode 0600. A missing file reads as the empty
// record (every text empty, authentication off, reply-address flag 1); a
// short file gives the bytes it has over the empty record; extra bytes are
// ignored; any non-zero authentication byte counts as on. A record whose
// text does not fit a field (more than 49 bytes) is refused, never cut.

#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mail {

inline constexpr size_t kDocumentMailRecordSize = 251;
inline constexpr size_t kInvoiceMailRecordSize = 308;
inline constexpr const char* kDocumentMailFile = "email.cfg";
inline constexpr const char* kInvoiceMailFile = "emailft.cfg";

struct DocumentMailRecord {
    std::string server;
    std::string fullName;
    std::string address;
    std::string userName;
    std::string password;
    bool authenticate = false;

    bool Fits() const;
    std::array<char, kDocumentMailRecordSize> ToBytes() const;
    static DocumentMailRecord FromBytes(std::string_view bytes);
    bool operator==(const DocumentMailRecord&) const = default;
};

struct InvoiceMailRecord {
    std::int32_t replyAddressFlag = 1;
    std::string server;
    std::string fullName;
    std::string address;
    std::string replyAddress;
    std::string userName;
    std::string password;
    bool authenticate = false;

    bool Fits() const;
    std::array<char, kInvoiceMailRecordSize> ToBytes() const;
    static InvoiceMailRecord FromBytes(std::string_view bytes);
    bool operator==(const InvoiceMailRecord&) const = default;
};

DocumentMailRecord ReadDocumentMailRecordFile(const std::string& path);
InvoiceMailRecord ReadInvoiceMailRecordFile(const std::string& path);
platform::Result<void> WriteDocumentMailRecordFile(const std::string& path,
                                                   const DocumentMailRecord& record);
platform::Result<void> WriteInvoiceMailRecordFile(const std::string& path,
                                                  const InvoiceMailRecord& record);

// The files of the running program's home (message 266 when the home is
// unknown, ConfigRecordFile.h). Write failures are for the caller to report
// or not.
DocumentMailRecord ReadDocumentMailRecord();
platform::Result<void> WriteDocumentMailRecord(const DocumentMailRecord& record);
InvoiceMailRecord ReadInvoiceMailRecord();
platform::Result<void> WriteInvoiceMailRecord(const InvoiceMailRecord& record);

} // namespace mail
