/*
 * Checks CMailMessage's recipient list and its plain header. It covers how AppendRecipientList
 * cuts ';'-separated text into name and address and where it stops, RecipientAt's index bounds,
 * and the order of the lines BuildMessageText writes. Bcc never gets a line, and neither does a
 * kind with no recipient.
 */
#include "app/mail/CMailMessage.h"

#include "app/mail/tests/MailTestSupport.h"

#include <gtest/gtest.h>

namespace {

using mail::CMailMessage;

// Prints each recipient as kind|name|address, where kCc shows as 1. RecipientAt returns false past
// the last recipient, which ends the loop.
std::vector<std::string> Recipients(const CMailMessage& m) {
    std::vector<std::string> out;
    CMailMessage::CRecipient r;
    for (int i = 0; m.RecipientAt(i, r); ++i)
        out.push_back(std::to_string(r.kind) + "|" + r.name + "|" + r.address);
    return out;
}

TEST(CMailMessage, AppendRecipientListSplitsEveryPiece) {
    // Pieces are kept untrimmed. The name is the text before '<' and the address the text up to
    // '>', and a piece without '<' is all address. An empty piece still adds an empty recipient. A
    // '<' with no '>' after it, or a '>' before '<', returns false and keeps only the earlier
    // pieces.
    struct Case {
        const char* name;
        const char* text;
        bool result;
        std::vector<std::string> recipients;
    } cases[] = {
        {"bare and named",
         "a@x.es;Ana Ruiz <ana@y.es>",
         true,
         {"1||a@x.es", "1|Ana Ruiz |ana@y.es"}},
        {"empty text is one empty address", "", true, {"1||"}},
        {"trailing separator adds one more", "a@x.es;", true, {"1||a@x.es", "1||"}},
        {"nothing trimmed", " a@x.es ; \"B\"<b@x.es> ", true, {"1|| a@x.es ", "1| \"B\"|b@x.es"}},
        {"text after > dropped", "B<b@x.es>junk", true, {"1|B|b@x.es"}},
        {"< without > stops, earlier stay", "a@x.es;B <b@x.es;c@x.es", false, {"1||a@x.es"}},
        {"> before < stops", "a@x.es;>b@x.es<", false, {"1||a@x.es"}},
    };
    for (const Case& c : cases) {
        CMailMessage m;
        EXPECT_EQ(m.AppendRecipientList(c.text, CMailMessage::kCc), c.result) << c.name;
        EXPECT_EQ(Recipients(m), c.recipients) << c.name;
    }
}

TEST(CMailMessage, RecipientAtRefusesIndexesOutside) {
    CMailMessage m;
    m.AppendRecipient("a@x.es", "A", CMailMessage::kTo);
    CMailMessage::CRecipient r;
    EXPECT_FALSE(m.RecipientAt(-1, r));
    EXPECT_FALSE(m.RecipientAt(1, r));
    ASSERT_TRUE(m.RecipientAt(0, r));
    EXPECT_EQ(r.address, "a@x.es");
    EXPECT_EQ(m.RecipientCount(), 1);
}

TEST(CMailMessage, HeaderLinesInTheirOrder) {
    CMailMessage m;
    m.m_senderName = " ";
    m.m_senderAddress = "\"Eva\"<eva@x.es>";
    m.m_replyTo = "r@x.es";
    m.m_subject = "Asunto";
    m.AppendRecipientList("a@x.es;Ana <ana@y.es>", CMailMessage::kTo);
    m.AppendRecipient("c@x.es", "C", CMailMessage::kCc);
    m.AppendRecipient("hidden@x.es", "H", CMailMessage::kBcc);
    m.AppendRecipient("d@x.es", "", CMailMessage::kCc);
    m.m_body = "hola\r\n";
    m.BuildMessageText();

    const auto lines = mail::testing::Lines(m.m_header);
    // Eight lines: From, Reply-To, To, Cc, Date, Subject, X-Mailer, and the empty line that closes
    // the header.
    ASSERT_EQ(lines.size(), 8u) << m.m_header;
    EXPECT_EQ(lines[0], "From:  \"Eva\"<eva@x.es>");
    EXPECT_EQ(lines[1], "Reply-To: r@x.es");
    EXPECT_EQ(lines[2], "To: <a@x.es>,Ana <ana@y.es>");
    // Recipients of one kind share a line, joined by "," with no blank. Each is its name followed
    // directly by the bracketed address.
    EXPECT_EQ(lines[3], "Cc: C<c@x.es>,<d@x.es>");
    EXPECT_EQ(lines[4].rfind("Date: ", 0), 0u);
    EXPECT_EQ(lines[5], "Subject: Asunto");
    EXPECT_EQ(lines[6], "X-Mailer: RAD Udired");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(m.m_header.find("hidden"), std::string::npos);
    EXPECT_NE(m.m_time, 0);
    EXPECT_EQ(m.m_body, "hola\r\n");
}

TEST(CMailMessage, NoLinesForMissingKinds) {
    CMailMessage m;
    m.AppendRecipient("b@x.es", "", CMailMessage::kBcc);
    m.BuildMessageText();
    for (const char* absent : {"Reply-To:", "To:", "Cc:"})
        EXPECT_EQ(m.m_header.find(std::string("\r\n") + absent), std::string::npos) << absent;
}

} // namespace
