/*
 * Builds messages through ComposeMessage or CMIMEMessage::AppendPart, calls BuildMessageText, and
 * checks the MIME text that results. Cases cover plain, attached and HTML bodies, encoded
 * non-ASCII names, base64 attachment lines around the 54-byte block, an unreadable attachment,
 * nested containers, container type names and progress calls. Built joins m_header and m_body with
 * the Date value blanked, so whole messages compare as strings. Decode undoes attachment lines one
 * at a time, because CBase64::Decode refuses text with line breaks.
 */
#include "app/mail/CBase64.h"
#include "app/mail/CMIMEContainer.h"
#include "app/mail/CMIMEMessage.h"
#include "app/mail/ComposeAndSend.h"

#include "app/mail/tests/MailTestSupport.h"

#include <gtest/gtest.h>

namespace {

using mail::CMIMEMessage;
using mail::testing::Lines;

// Suffix of every boundary. The root container's boundary is "_0" plus this, and a container
// nested in it uses "_1" plus this.
const std::string kB = "_.__.__ZAD__Orivir__Oziv_Uvuvozir_";

// The whole text sent after DATA, with the Date line's value blanked.
std::string Built(CMIMEMessage& m) {
    m.BuildMessageText();
    std::string text = m.m_header + m.m_body;
    // Searching with the leading CRLF skips a "Date: " at the very start of the text. The value
    // runs from date + 8, just past the 8 characters of "\r\nDate: ", to the next CRLF, and
    // becomes "*". With no later CRLF the count is huge, and everything to the end is replaced.
    const size_t date = text.find("\r\nDate: ");
    if (date != std::string::npos)
        text.replace(date + 8, text.find("\r\n", date + 2) - date - 8, "*");
    return text;
}

// Every line, the last included, gets a CRLF. A trailing "" in the list therefore ends the text
// with an empty line.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

std::string Decode(const std::vector<std::string>& lines) {
    std::string all;
    const mail::CBase64 base64;
    for (const auto& line : lines) {
        // line.size() bytes is more than the three bytes per four characters that decoding yields.
        // substr keeps only the n bytes written.
        std::string out(line.size(), '\0');
        const size_t n = base64.Decode(line.c_str(), reinterpret_cast<unsigned char*>(out.data()));
        all += out.substr(0, n);
    }
    return all;
}

TEST(CMIMEMessage, PlainBodyAloneIsOnePart) {
    // With no attachments and no HTML flag the message is one text/plain part, with no multipart
    // wrapper. The To address is put in angle brackets.
    auto m = mail::ComposeMessage("s@x.es", "", "a@x.es", "Asunto", "hola", {}, "", 0);
    EXPECT_EQ(Built(*m), Join({"From:  s@x.es", "To: <a@x.es>", "Date: *", "Subject: Asunto",
                               "X-Mailer: RAD Udired", "MIME-Version: 1.0",
                               "Content-Type: text/plain;", "\tcharset=\"UTF-8\"",
                               "Content-Transfer-Encoding: quoted-printable", "", "hola", ""}));
}

TEST(CMIMEMessage, PlainBodyWithAttachmentLayout) {
    mail::testing::ScratchFolder dir("layout");
    // The headers name the attachment by the file's base name, and its three bytes encode to the
    // single line "YWJj".
    const std::string path = dir.Write("doc.pdf.slc", "abc");
    auto m = mail::ComposeMessage("\"Eva\"<s@x.es>", "r@x.es", "a@x.es", "S", "hola", {path},
                                  "b@x.es", 0);
    EXPECT_EQ(Built(*m), Join({"From:  \"Eva\"<s@x.es>",
                               "Reply-To: r@x.es",
                               "To: <a@x.es>",
                               "Date: *",
                               "Subject: S",
                               "X-Mailer: RAD Udired",
                               "MIME-Version: 1.0",
                               "Content-Type: multipart/mixed;",
                               "\tboundary=_0" + kB,
                               "",
                               "This is a multi-part message in MIME format.",
                               "",
                               "",
                               "--_0" + kB,
                               "Content-Type: text/plain;",
                               "\tcharset=\"UTF-8\"",
                               "Content-Transfer-Encoding: quoted-printable",
                               "",
                               "hola",
                               "",
                               "",
                               "--_0" + kB,
                               "Content-Type: application/octet-stream; file=\"doc.pdf.slc\"",
                               "Content-Transfer-Encoding: base64",
                               "Content-Disposition: attachment; filename=\"doc.pdf.slc\"",
                               "",
                               "YWJj",
                               "",
                               "--_0" + kB + "--"}));
}

TEST(CMIMEMessage, TextsBeyondAsciiAreEncoded) {
    mail::testing::ScratchFolder dir("names");
    const std::string path = dir.Write("factura telemática.pdf", "abc");
    auto m = mail::ComposeMessage("\"José Núñez\"<jose@x.es>", "\"Begoña\"<b@x.es>",
                                  "\"Ana\"<a@x.es>;María López <m@x.es>",
                                  "Envio factura telemática", "Adjunto la factura.", {path}, "", 0);
    const std::string text = Built(*m);
    const auto lines = Lines(text);
    // Non-ASCII display names and the subject become encoded words, in the B or Q form each
    // expected line fixes. The filename takes the percent-encoded filename* form. The
    // ';'-separated To list is written with ", " between addresses.
    for (const std::string line : {
             "From: =?UTF-8?B?Sm9zw6kgTsO6w7Fleg==?= <jose@x.es>",
             "Reply-To: =?UTF-8?Q?Bego=C3=B1a?= <b@x.es>",
             "To: \"Ana\"<a@x.es>, =?UTF-8?B?TWFyw61hIEzDs3Bleg==?= <m@x.es>",
             "Subject: =?UTF-8?Q?Envio_factura_telem=C3=A1tica?=",
             "Content-Type: application/octet-stream; file*=UTF-8''factura%20telem%C3%A1tica.pdf",
             "Content-Disposition: attachment; filename*=UTF-8''factura%20telem%C3%A1tica.pdf",
         })
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << text;
    // Nothing 8-bit is left for a server to mangle.
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return c & 0x80; }), 0) << text;
}

TEST(CMIMEMessage, HtmlBodyIsWrappedInMultipartMixed) {
    auto m =
        mail::ComposeMessage("s@x.es", "", "a@x.es", "S", "<p>hola</p>", {}, "", mail::kBodyHtml);
    const std::string text = Built(*m);
    const std::string expectedTail = Join(
        {"MIME-Version: 1.0", "Content-Type: multipart/mixed;", "\tboundary=_0" + kB, "",
         "This is a multi-part message in MIME format.", "", "", "--_0" + kB,
         "Content-Type: text/html;", "\tcharset=\"UTF-8\"",
         "Content-Transfer-Encoding: quoted-printable", "", "<p>hola</p>", "", "--_0" + kB + "--"});
    // Only the tail is compared, because the head holds the Date line. The ASSERT keeps substr
    // from getting a start position past the end.
    ASSERT_GE(text.size(), expectedTail.size());
    EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
}

TEST(CMIMEMessage, AttachmentSizesAroundTheBlock) {
    // A full line holds 54 bytes as 72 characters. A size that is a multiple of 54, zero included,
    // ends with an empty data line. Any remainder r gives a last line of 4 × ceil(r / 3)
    // characters: 53 gives 72, and 55 gives 72 then 4.
    struct Case {
        size_t size;
        std::vector<size_t> lineLengths; // of the data lines up to the final empty line
    } cases[] = {
        {0, {0}}, // the empty block, then the final line end
        {1, {4}},      {53, {72}},         {54, {72, 0}}, // a full line, then the empty last block
        {55, {72, 4}}, {108, {72, 72, 0}}, {1000, std::vector<size_t>(18, 72)},
    };
    // For 1000 bytes, 18 full lines take 972 bytes. The 28 left give 4 × ((28 + 2) / 3) = 40
    // characters.
    cases[6].lineLengths.push_back(4 * ((1000 - 18 * 54 + 2) / 3));
    mail::testing::ScratchFolder dir("sizes");
    for (const Case& c : cases) {
        const std::string bytes = mail::testing::PatternBytes(c.size);
        const std::string path = dir.Write("f" + std::to_string(c.size) + ".bin", bytes);
        auto m = mail::ComposeMessage("s@x.es", "", "a@x.es", "S", "", {path}, "", 0);
        const auto lines = Lines(Built(*m));
        const auto start = std::find(lines.begin(), lines.end(),
                                     "Content-Disposition: attachment; filename=\"f" +
                                         std::to_string(c.size) + ".bin\"");
        ASSERT_NE(start, lines.end()) << c.size;
        ASSERT_EQ(*(start + 1), "") << c.size;
        std::vector<std::string> data(start + 2,
                                      start + 2 + static_cast<long>(c.lineLengths.size()));
        std::vector<size_t> lengths;
        for (const auto& l : data)
            lengths.push_back(l.size());
        EXPECT_EQ(lengths, c.lineLengths) << c.size;
        // The data lines are followed by one empty line and then the root's closing boundary. The
        // ASSERT checks that both exist before they are read.
        const auto after = start + 2 + static_cast<long>(c.lineLengths.size());
        ASSERT_LT(after + 1, lines.end()) << c.size;
        EXPECT_EQ(*after, "") << c.size;
        EXPECT_EQ(*(after + 1), "--_0" + kB + "--") << c.size;
        EXPECT_EQ(Decode(data), bytes) << c.size;
    }
}

TEST(CMIMEMessage, UnreadableAttachmentKeepsItsHeaderOnly) {
    // A missing file does not stop the build. The part keeps its headers with the base name, and
    // the blank line after them leads straight to the closing boundary.
    auto m = mail::ComposeMessage("s@x.es", "", "a@x.es", "S", "x",
                                  {"/nonexistent/folder/gone.bin"}, "", 0);
    const std::string text = Built(*m);
    EXPECT_NE(text.find("Content-Disposition: attachment; filename=\"gone.bin\"\r\n\r\n--_0" + kB +
                        "--\r\n"),
              std::string::npos)
        << text;
}

TEST(CMIMEMessage, NestedContainerUsesTheNextNestingCharacter) {
    CMIMEMessage m;
    m.AppendPart("", CMIMEMessage::kMultipartAlternative, "", 0, false); // becomes the root
    m.AppendPart("", CMIMEMessage::kMultipartRelated, "", 0, false);     // a child container
    m.m_body = "texto";
    const auto lines = Lines(Built(m));
    // Gives a line's index, or lines.size() when the line is absent. The two ASSERTs rely on this.
    // A missing text/plain line also fails, because lines.size() is never less than inner.
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const long outer = at("Content-Type: multipart/alternative;");
    const long inner = at("Content-Type: multipart/related;");
    const long text = at("Content-Type: text/plain;");
    ASSERT_LT(outer, static_cast<long>(lines.size()));
    ASSERT_LT(inner, static_cast<long>(lines.size()));
    // The body text goes first.
    EXPECT_LT(text, inner);
    // Each nesting level puts the next digit before kB: 0 for the root and 1 for the child.
    EXPECT_EQ(lines[outer + 1], "\tboundary=_0" + kB);
    EXPECT_EQ(lines[inner + 1], "\tboundary=_1" + kB);
    // The child has no parts. Three lines after its Content-Type line, past the boundary parameter
    // and a blank line, comes its closing boundary.
    EXPECT_EQ(lines[inner + 3], "--_1" + kB + "--");
    EXPECT_EQ(lines.back(), "--_0" + kB + "--");
    // Only the first container writes the preamble.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "This is a multi-part message in MIME format."), 1);
}

TEST(CMIMEContainer, NamesItsType) {
    struct Case {
        int type;
        const char* name;
    } cases[] = {{1000, "multipart/mixed"},
                 {1001, "multipart/alternative"},
                 {1002, "multipart/related"},
                 {1003, "multipart/UNKNOWN"},
                 {999, "multipart/UNKNOWN"}};
    // Only 1000, 1001 and 1002 have names. Any other value, above or below, gives
    // multipart/UNKNOWN.
    for (const Case& c : cases)
        EXPECT_EQ(mail::CMIMEContainer(c.type).ContentTypeText(), c.name) << c.type;
}

TEST(CMIMEMessage, ProgressEveryTenThousandBytes) {
    // Records each stage passed to ReportProgress and ignores the second argument, so a build's
    // whole call sequence can be compared.
    struct Recorder : CMIMEMessage {
        std::vector<int> stages;
        void ReportProgress(int stage, long) override { stages.push_back(stage); }
    } m;
    mail::testing::ScratchFolder dir("progress");
    m.AppendPart(dir.Write("p.bin", std::string(25000, 'p')), CMIMEMessage::kAttachment, "", 32,
                 true);
    m.BuildMessageText();
    // The full sequence for a 25000-byte attachment is fixed here. Any change in how many progress
    // calls a build makes, or in their order, fails this check.
    EXPECT_EQ(m.stages, (std::vector<int>{0, 1, 1, 10, 20, 2}));
}

} // namespace
