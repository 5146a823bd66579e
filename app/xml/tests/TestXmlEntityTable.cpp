/*
 * Tests the entity table in three ways: the five entries of the standard table and their order,
 * how text decodes with that table, and a table built with Add, whose entries are tried in the
 * order they were added.
 */
#include "app/xml/XmlEntityTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the text by value, so the in-place decode changes a copy and each case keeps its input.
std::string Decoded(std::string text, const XmlEntityTable& table) {
    DecodeEntitiesInPlace(text, table);
    return text;
}

} // namespace

TEST(XmlEntityTable, StandardTableHasTheFiveReferencesInOrder) {
    const auto& entries = XmlEntityTable::Standard().entries();
    ASSERT_EQ(entries.size(), 5u);
    const struct {
        char character;
        const char* reference;
        std::size_t length;
    } expected[] = {{'&', "&amp;", 5},
                    {'"', "&quot;", 6},
                    {'\'', "&apos;", 6},
                    {'<', "&lt;", 4},
                    {'>', "&gt;", 4}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].reference);
        EXPECT_EQ(entries[i].character, expected[i].character);
        EXPECT_EQ(entries[i].reference, expected[i].reference);
        EXPECT_EQ(entries[i].length, expected[i].length);
    }
}

TEST(XmlEntityTable, DecodesStandardReferences) {
    struct Case {
        const char* name;
        std::string text;
        std::string decoded;
    };
    // The expected strings show one pass from the left: "&amp;lt;" gives "&lt;", and the "&" that
    // decoding produced is not read again.
    const Case cases[] = {
        {"all five", "&amp;&quot;&apos;&lt;&gt;", "&\"'<>"},
        {"between words", "salt &amp; pepper", "salt & pepper"},
        {"decoded once, left to right", "&amp;lt;", "&lt;"},
        {"case-sensitive", "&AMP; &Lt;", "&AMP; &Lt;"},
        {"numeric references stay", "&#65; &#x41;", "&#65; &#x41;"},
        {"cut short at the end", "a &amp", "a &amp"},
        {"lone ampersand", "a & b", "a & b"},
        {"empty", "", ""},
        {"bytes above 127 copied", "\xC3\xB1&gt;\xFF", "\xC3\xB1>\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.text, XmlEntityTable::Standard()), c.decoded) << c.name;
}

TEST(XmlEntityTable, OwnTableTriedInOrder) {
    XmlEntityTable table;
    table.Add('1', "ab");
    table.Add('2', "abc"); // shadowed by the shorter entry before it
    table.Add('3', "c");
    table.Add('4', ""); // ignored: an empty reference would never move on
    EXPECT_EQ(table.entries().size(), 3u);
    // Trace: at "ab" entry 1 matches before entry 2 is tried, giving "1"; "c" gives "3"; "x"
    // stays; the last "c" gives "3", so "13x3".
    EXPECT_EQ(Decoded("abcxc", table), "13x3");
}
