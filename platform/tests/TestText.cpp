/*
 * Table-driven checks of the helpers in platform/Text.h. They cover UTF-8 and UTF-16 conversion
 * both ways, U+FFFD replacement of malformed input, Latin-1 conversion, a length-based copy that
 * the caller frees with std::free, ASCII case and blank trimming, and hex digit values.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(Text, Utf8AndUtf16RoundTrip) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"latin", "a\xC3\xB1o", u"a\u00F1o"},
        {"euro", "\xE2\x82\xAC", u"\u20AC"},
        {"astral", "\xF0\x9F\x94\x8F", u"\U0001F50F"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

// Every byte of a rejected sequence gives its own U+FFFD, never one for the whole run. The
// expected strings fix that count: one byte gives one, the two-byte overlong gives two, and the
// four bytes past U+10FFFF give four.
TEST(Text, MalformedInputBecomesReplacement) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;

    // The high surrogate is followed by 'b' and not by a low surrogate. The trailing 0 ends the
    // array so it converts as a terminated string.
    const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
    // The literal is split because 'b' is a hex digit: written as one string, it would be read as
    // part of the preceding \x escape.
    EXPECT_EQ(Utf16ToUtf8(unpaired), "a\xEF\xBF\xBD"
                                     "b");
}

TEST(Text, Latin1) {
    // U+20AC has no Latin-1 byte and becomes '?', while U+00F1 fits in one.
    EXPECT_EQ(Utf16ToLatin1(u"a\u00F1\u20AC"), "a\xF1?");
    EXPECT_EQ(Latin1ToUtf16("a\xF1"), u"a\u00F1");
}

TEST(Text, DuplicateForCallerIsTerminatedAndFreeable) {
    // The view holds a NUL at index 2, so the copy must take all five bytes by length. The check
    // of copy[5] shows that one terminator is added after them.
    char* copy = DuplicateForCaller(std::string_view("ab\0cd", 5));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 5), std::string("ab\0cd", 5));
    EXPECT_EQ(copy[5], '\0');
    std::free(copy);
}

TEST(Text, CaseAndBlanks) {
    EXPECT_TRUE(EqualsIgnoreCase("TOOLS", "tools"));
    EXPECT_FALSE(EqualsIgnoreCase("TOOLS", "tool"));
    EXPECT_EQ(ToLowerAscii("PDF.Slc"), "pdf.slc");
    EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(Text, HexDigitValue) {
    struct Case {
        char c;
        int value;
    };
    // '/' and ':' sit just outside '0'..'9', and '@' and 'g' just outside the letter ranges, so
    // each bound is tested from both sides.
    const Case cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15},
                          {'g', -1}, {'/', -1}, {':', -1}, {'@', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
}
