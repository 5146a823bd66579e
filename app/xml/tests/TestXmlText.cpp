/*
 * Tests the value copy, the protected scan and the blank test from the XML text helpers.
 */
#include "app/xml/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace xmltext;

TEST(XmlText, CopyValue) {
    struct Case {
        const char* name;
        std::string range;
        bool trim;
        char escape;
        bool decode;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"plain", "abc", false, '\\', true, "old", "abc"},
        {"empty range keeps target", "", false, '\\', true, "old", "old"},
        {"blank range trimmed keeps target", " \t\r\n\v\f", true, '\\', true, "old", "old"},
        {"blank range untrimmed copied", "  ", false, '\\', true, "old", "  "},
        {"trim both ends only", "  a b  ", true, '\\', true, "", "a b"},
        {"escape dropped", "a\\bc", false, '\\', true, "", "abc"},
        {"doubled escape", "a\\\\b", false, '\\', true, "", "a\\b"},
        {"final escape dropped", "ab\\", false, '\\', true, "", "ab"},
        {"other escape character", "a%%b%c\\", false, '%', true, "", "a%bc\\"},
        {"escaping off", "a\\b", false, 0, true, "", "a\\b"},
        {"escape removal before decoding", "&a\\mp;", false, '\\', true, "", "&"},
        {"escaped ampersand still decodes", "\\&amp;", false, '\\', true, "", "&"},
        {"decoding off", "&lt;", false, '\\', false, "", "&lt;"},
        {"trim before unescaping", " \\  ", true, '\\', true, "old", ""},
    };
    for (const Case& c : cases) {
        XmlParseOptions options;
        options.trimValues = c.trim;
        options.escapeCharacter = c.escape;
        options.decodeEntities = c.decode;
        std::string target = c.before;
        CopyValue(c.range.data(), c.range.data() + c.range.size(), options, target);
        EXPECT_EQ(target, c.after) << c.name;
    }
}

TEST(XmlText, ScansStopAtTheEnd) {
    struct Case {
        const char* name;
        std::string text;
        const char* stops;
        std::size_t stop;
    };
    // In "a\<b<" the backslash protects the first "<", so the scan stops at 4. In "a\" the
    // backslash is last and protects nothing, so the scan returns the end, 2.
    const Case cases[] = {
        {"stop found", "ab<c", "<", 2},
        {"protected stop skipped", "a\\<b<", "<", 4},
        {"final backslash", "ab\\", "<", 3},
        {"backslash before end protects nothing more", "a\\", "\"", 2},
        {"no stop", "abc", " >", 3},
        {"empty", "", "<", 0},
    };
    for (const Case& c : cases) {
        const char* begin = c.text.data();
        EXPECT_EQ(ScanProtected(begin, begin + c.text.size(), c.stops), begin + c.stop) << c.name;
    }
}

// IsEmptyValue is true for the empty string and for runs made only of the six bytes IsSpace
// accepts.
TEST(XmlText, IsEmptyValue) {
    EXPECT_TRUE(IsEmptyValue(""));
    EXPECT_TRUE(IsEmptyValue(" \t\r\n\v\f"));
    EXPECT_FALSE(IsEmptyValue("  x "));
    EXPECT_FALSE(IsEmptyValue("\xA0")); // no-break space is not white space here
}
