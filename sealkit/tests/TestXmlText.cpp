/*
 * Pins two rules with table tests. XmlEscapeLatin1 emits Latin-1 characters as single bytes and
 * markup characters as entities. It writes characters beyond Latin-1 and line breaks as numeric
 * references, and replaces other controls and lone surrogates with '?'. LastPathElement keeps only
 * what follows the last '/' or '\\' and falls back when that part is empty, "." or "..". FolderOf
 * keeps everything up to and including the last separator.
 */
#include "sealkit/FileNames.h"
#include "sealkit/XmlText.h"

#include <gtest/gtest.h>

namespace sealkit {

// A certificate's subject must never change the summary's structure.
TEST(XmlText, EscapesWhatCouldChangeTheDocument) {
    // One row: a label, the UTF-16 input, and the exact byte string expected.
    struct Case {
        const char* name;
        std::u16string value;
        const char* expected;
    } cases[] = {
        {"plain", u"Ana Test", "Ana Test"},
        {"markup", u"</nombre><nif>1</nif>", "&lt;/nombre&gt;&lt;nif&gt;1&lt;/nif&gt;"},
        {"ampersand and quotes", u"A & \"B\" 'C'", "A &amp; &quot;B&quot; &apos;C&apos;"},
        {"Latin-1 as one byte", u"Mu\u00f1oz", "Mu\xf1oz"},
        {"beyond Latin-1", u"\u20ac", "&#8364;"},
        {"surrogate pair", u"\U0001F600", "&#128512;"},
        {"line breaks stay off the line", u"a\nb\r\tc", "a&#10;b&#13;&#9;c"},
        {"control characters", u"a\u0001b", "a?b"},
        {"lone surrogate", std::u16string(1, char16_t(0xD800)), "?"},
    };
    // A surrogate pair becomes one reference, e.g. U+1F600 gives "&#128512;", not two.
    for (const auto& c : cases)
        EXPECT_EQ(XmlEscapeLatin1(c.value), c.expected) << c.name;
}

// Each row pairs an input path with its expected result; "fallback" is the value passed in, so it
// shows where nothing usable was left.
TEST(FileNames, KeepsOnlyTheLastElement) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"report.pdf", "report.pdf"}, {"../../etc/passwd", "passwd"},
        {"C:\\in\\x.bin", "x.bin"},   {"dir/", "fallback"},
        {"..", "fallback"},           {"", "fallback"},
        {"/abs/.", "fallback"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LastPathElement(c.name, "fallback"), c.expected) << c.name;
    // The trailing separator is kept, so FolderOf plus a file name gives a full path.
    EXPECT_EQ(FolderOf("/in/report.enc"), "/in/");
    EXPECT_EQ(FolderOf("report.enc"), "");
}

} // namespace sealkit
