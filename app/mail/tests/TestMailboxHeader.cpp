/*
 * Checks how header lines get their mailboxes. Each case starts from a partial header line and
 * appends either a display name and address with mail::AppendMailbox, or a whole sender text with
 * mail::AppendMailboxText. The test then compares the entire line that results. The cases cover
 * names kept as they are, quoting when a comma or semicolon appears, escaping of stray quotes,
 * encoded-words for text beyond ASCII, and folding with CR LF and a space.
 */
#include "app/mail/MailboxHeader.h"

#include "app/mail/tests/MailTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MailboxHeader, DisplayNames) {
    struct Case {
        const char* name;
        std::string line; // what the header line holds before the mailbox
        // Given as a caller would pass it, with any quotes and surrounding blanks it carries,
        // since those decide whether the name is kept, quoted or encoded.
        std::string displayName;
        std::string expected;
    } cases[] = {
        {"no name", "To: ", "", "To: <a@x.es>"},
        {"words kept", "To: ", "Ana Ruiz ", "To: Ana Ruiz <a@x.es>"},
        {"quoted name kept", "From: ", " \"Eva Gil\"", "From:  \"Eva Gil\"<a@x.es>"},
        {"initials kept", "To: ", "J. R. Ruiz ", "To: J. R. Ruiz <a@x.es>"},
        {"accents encoded outside the quotes", "From: ", " \"José Núñez\"",
         "From: =?UTF-8?B?Sm9zw6kgTsO6w7Fleg==?= <a@x.es>"},
        {"bare accented words", "To: ", "María López ",
         "To: =?UTF-8?B?TWFyw61hIEzDs3Bleg==?= <a@x.es>"},
        {"set apart after a comma", "To: <b@x.es>,", "\"Ángel\"",
         "To: <b@x.es>, =?UTF-8?B?w4FuZ2Vs?= <a@x.es>"},
        {"comma quoted", "To: ", "Ruiz, Ana ", "To: \"Ruiz, Ana\"<a@x.es>"},
        {"stray quotes escaped", "To: ", "\"Ana \"la jefa\" Ruiz\"",
         "To: \"Ana \\\"la jefa\\\" Ruiz\"<a@x.es>"},
        {"escaped quotes kept", "To: ", "\"Ana \\\"x\\\"\"", "To: \"Ana \\\"x\\\"\"<a@x.es>"},
        {"stray quotes with accents", "To: ", "\"José \"Pepe\"\"",
         "To: =?UTF-8?B?Sm9zw6kgIlBlcGUi?= <a@x.es>"},
        {"semicolon quoted", "To: ", "a;b", "To: \"a;b\"<a@x.es>"},
        {"folded before a name that does not fit", "To: " + std::string(60, 'b'), "Iñigo ",
         "To: " + std::string(60, 'b') + "\r\n =?UTF-8?B?ScOxaWdv?= <a@x.es>"},
        {"a line with encoded-words folds before an entry that does not fit",
         "To: =?UTF-8?B?w4FuZ2Vs?= <b@x.es>,", "\"" + std::string(40, 'c') + "\"",
         "To: =?UTF-8?B?w4FuZ2Vs?= <b@x.es>,\r\n \"" + std::string(40, 'c') + "\"<a@x.es>"},
        {"an ASCII line is never folded", "To: " + std::string(60, 'b') + ",", "Ana ",
         "To: " + std::string(60, 'b') + ",Ana <a@x.es>"},
    };
    // Each case works on its own copy of the prefix and streams its name, so a failure tells which
    // row broke.
    for (const Case& c : cases) {
        std::string line = c.line;
        // The address is the same in every row, so only the prefix and the display name change the
        // result; in the last row the line reaches 77 characters (4 + 60 + 1 + 4 + 8) and still
        // stays unfolded because it is all ASCII.
        mail::AppendMailbox(line, c.displayName, "<a@x.es>");
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

// Sender texts in several shapes: a bare address, one with a leading blank, a quoted name before
// an address, and an unterminated address. The quoted name is encoded only when it holds text
// beyond ASCII, and here it comes out in the Q form.
TEST(MailboxHeader, SenderTexts) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"eva@x.es", "From: eva@x.es"},
        {" eva@x.es", "From:  eva@x.es"},
        {"\"Eva\"<eva@x.es>", "From: \"Eva\"<eva@x.es>"},
        {"<eva@x.es>", "From: <eva@x.es>"},
        {"\"Begoña\"<b@x.es>", "From: =?UTF-8?Q?Bego=C3=B1a?= <b@x.es>"},
        {"Eva <eva@x.es", "From: Eva <eva@x.es"}, // no closing ">": as it is
    };
    for (const Case& c : cases) {
        // Every case starts from the same "From: " prefix, so the expected lines differ only after
        // it.
        std::string line = "From: ";
        mail::AppendMailboxText(line, c.text);
        EXPECT_EQ(line, c.expected) << c.text;
    }
}

} // namespace
