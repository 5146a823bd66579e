// The two mail account files, byte by byte.

#include "app/configuration/MailAccounts.h"

#include "app/tests/AppTestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using apptest::ReadFile;
using mail::DocumentMailRecord;
using mail::InvoiceMailRecord;

// A test's own folder, with whole files written into it.
class ScratchFolder {
public:
    std::string Path(const std::string& name) const { return m_folder / name; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        apptest::WriteFile(Path(name), bytes);
        return Path(name);
    }

private:
    apptest::TempFolder m_folder;
};

// A 50-byte field: the text, a zero and zeros up to its end.
std::string Field(const std::string& text) {
    std::string field = text;
    field.resize(50, '\0');
    return field;
}

unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(MailAccounts, DocumentRecordLayout) {
    const DocumentMailRecord record{"smtp.correo.es", "José Pérez", "jose@correo.es",
                                    "jose",           "Clave 1",    true};
    const auto bytes = record.ToBytes();
    const std::string expected = Field("smtp.correo.es") + Field("José Pérez") +
                                 Field("jose@correo.es") + Field("jose") + Field("Clave 1") +
                                 std::string(1, '\1');
    ASSERT_EQ(expected.size(), 251u);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), expected);
    EXPECT_EQ(DocumentMailRecord::FromBytes(expected), record);
}

TEST(MailAccounts, InvoiceRecordLayout) {
    const InvoiceMailRecord record{
        0x01020304, "smtp.correo.es", "Ana", "ana@correo.es", "facturas@correo.es",
        "ana",      "secreto",        true};
    const auto bytes = record.ToBytes();
    const std::string expected = std::string("\x04\x03\x02\x01", 4) + Field("smtp.correo.es") +
                                 Field("Ana") + Field("ana@correo.es") +
                                 Field("facturas@correo.es") + Field("ana") + Field("secreto") +
                                 std::string("\1\0\0\0", 4);
    ASSERT_EQ(expected.size(), 308u);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), expected);
    EXPECT_EQ(InvoiceMailRecord::FromBytes(expected), record);
}

TEST(MailAccounts, MissingShortAndLongFiles) {
    ScratchFolder dir;
    // Missing: the empty record, with the reply address shown.
    EXPECT_EQ(mail::ReadDocumentMailRecordFile(dir.Path("none.cfg")), DocumentMailRecord());
    const InvoiceMailRecord missing = mail::ReadInvoiceMailRecordFile(dir.Path("none.cfg"));
    EXPECT_EQ(missing.replyAddressFlag, 1);
    EXPECT_EQ(missing, InvoiceMailRecord());

    // Short: what the file holds, the empty record beyond it; a field the
    // file cuts before its zero ends where the file does.
    const DocumentMailRecord shortDocument =
        mail::ReadDocumentMailRecordFile(dir.Write("short.cfg", Field("smtp.a.es") + "Ana Gar"));
    EXPECT_EQ(shortDocument.server, "smtp.a.es");
    EXPECT_EQ(shortDocument.fullName, "Ana Gar");
    EXPECT_EQ(shortDocument.address, "");
    EXPECT_FALSE(shortDocument.authenticate);
    const InvoiceMailRecord shortInvoice =
        mail::ReadInvoiceMailRecordFile(dir.Write("short-ft.cfg", std::string("\0\0\0\0smtp", 8)));
    EXPECT_EQ(shortInvoice.replyAddressFlag, 0);
    EXPECT_EQ(shortInvoice.server, "smtp");
    // Two bytes of the flag from the file, two from the empty record (01 00 00 00).
    EXPECT_EQ(mail::ReadInvoiceMailRecordFile(dir.Write("two-bytes.cfg", std::string("\5\0", 2)))
                  .replyAddressFlag,
              5);

    // A field without a terminator ends at its 50th byte; bytes after a
    // terminator, past the record and any non-zero flag byte are read as such.
    std::string full = std::string(50, 'x') + Field("Nombre") + Field("a@b.es") +
                       ("usuario" + std::string(1, '\0') + "basura") + std::string(36, '\0') +
                       Field("clave") + std::string(1, '\x7f') + "extra";
    const DocumentMailRecord long_ = mail::ReadDocumentMailRecordFile(dir.Write("long.cfg", full));
    EXPECT_EQ(long_.server, std::string(50, 'x'));
    EXPECT_EQ(long_.userName, "usuario");
    EXPECT_EQ(long_.password, "clave");
    EXPECT_TRUE(long_.authenticate);
}

TEST(MailAccounts, WrittenWholeAndPrivateAndNeverCut) {
    ScratchFolder dir;
    const std::string path = dir.Write("email.cfg", "old contents");
    ::chmod(path.c_str(), 0644);
    const DocumentMailRecord record{"smtp.correo.es", "", "yo@correo.es", "yo", "clave", false};
    ASSERT_TRUE(mail::WriteDocumentMailRecordFile(path, record).ok());
    EXPECT_EQ(ReadFile(path).size(), 251u);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(mail::ReadDocumentMailRecordFile(path), record);

    const std::string invoicePath = dir.Path("emailft.cfg");
    InvoiceMailRecord invoice;
    invoice.replyAddress = "respuestas@correo.es";
    ASSERT_TRUE(mail::WriteInvoiceMailRecordFile(invoicePath, invoice).ok());
    EXPECT_EQ(ReadFile(invoicePath).size(), 308u);
    EXPECT_EQ(Mode(invoicePath), 0600u);
    EXPECT_EQ(mail::ReadInvoiceMailRecordFile(invoicePath), invoice);

    // 49 bytes fit; 50 bytes (49 characters with one of two bytes) are refused and
    // the file keeps what it had.
    DocumentMailRecord longest = record;
    longest.fullName = std::string(49, 'n');
    ASSERT_TRUE(mail::WriteDocumentMailRecordFile(path, longest).ok());
    EXPECT_EQ(mail::ReadDocumentMailRecordFile(path).fullName, std::string(49, 'n'));
    for (const std::string& tooLong :
         {std::string(50, 'n'), std::string(25, 'a') + "ñ" + std::string(23, 'a')}) {
        DocumentMailRecord refused = record;
        refused.password = tooLong;
        EXPECT_FALSE(mail::WriteDocumentMailRecordFile(path, refused).ok()) << tooLong;
        InvoiceMailRecord refusedInvoice;
        refusedInvoice.replyAddress = tooLong;
        EXPECT_FALSE(mail::WriteInvoiceMailRecordFile(invoicePath, refusedInvoice).ok());
    }
    EXPECT_EQ(mail::ReadDocumentMailRecordFile(path), longest);
    EXPECT_EQ(mail::ReadInvoiceMailRecordFile(invoicePath), invoice);
}

} // namespace
