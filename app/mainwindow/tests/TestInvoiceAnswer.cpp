/*
 * Tests how one line of a tool's answer about an invoice is split into fields, how the responder
 * name is URL-decoded and how the switch text becomes seven flags.
 */
#include "app/mainwindow/InvoiceAnswer.h"

#include <gtest/gtest.h>

// Fields are split on single spaces; a fourth field of 2 makes the answer not interpretable, a
// fifth of none means no extra attachment, and the plus in the sixth becomes a space.
TEST(InvoiceAnswer, TheSevenFieldsInOrder) {
    const auto answer = ParseInvoiceAnswer(
        "/facturas/f17.pdf 17 cliente@example.com 2 none Timestamp+Service 0000000\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->document, "/facturas/f17.pdf");
    EXPECT_EQ(answer->invoiceNumber, "17");
    EXPECT_EQ(answer->mailAddress, "cliente@example.com");
    EXPECT_FALSE(answer->interpretable);
    EXPECT_EQ(answer->extraAttachment, "");
    EXPECT_EQ(answer->responderName, "Timestamp Service");
    EXPECT_EQ(answer->switches, "0000000");
}

TEST(InvoiceAnswer, FieldRules) {
    struct Case {
        const char* answer;
        bool interpretable;
        const char* attachment;
        const char* number;
        const char* switches;
    };
    // A missing fourth field counts as 2 and a non-numeric one as 0; two blanks in a row give an
    // empty field, so in that case the number is empty and m@x becomes the third field.
    const Case cases[] = {
        {"a.pdf", false, "", "", ""},          // field 4 missing: 2
        {"a.pdf 1 m@x 2", false, "", "1", ""}, // 2: not interpretable
        {"a.pdf 1 m@x 0", true, "", "1", ""},  // anything else: interpretable
        {"a.pdf 1 m@x 1 /d/anexo.xml", true, "/d/anexo.xml", "1", ""},
        {"a.pdf 1 m@x 3 none", true, "", "1", ""}, // "none": no attachment
        {"a.pdf 1 m@x x", true, "", "1", ""},      // not a number: 0, interpretable
        {"a.pdf  m@x 2", false, "", "", ""},       // two blanks: an empty field
        {"a.pdf 9 m 2 none R 1010101 extra", false, "", "9", "1010101"}, // an eighth is ignored
    };
    for (const auto& c : cases) {
        const auto answer = ParseInvoiceAnswer(c.answer);
        ASSERT_TRUE(answer) << c.answer;
        EXPECT_EQ(answer->document, "a.pdf") << c.answer;
        EXPECT_EQ(answer->interpretable, c.interpretable) << c.answer;
        EXPECT_EQ(answer->extraAttachment, c.attachment) << c.answer;
        EXPECT_EQ(answer->invoiceNumber, c.number) << c.answer;
        EXPECT_EQ(answer->switches, c.switches) << c.answer;
    }
    // A line with only a line break gives no answer, just as an empty one does.
    EXPECT_FALSE(ParseInvoiceAnswer(""));
    EXPECT_FALSE(ParseInvoiceAnswer("\r\n"));
}

TEST(InvoiceAnswer, ResponderNamesAreUrlDecoded) {
    struct Case {
        const char* encoded;
        const char* decoded;
    };
    // A percent sign followed by two hex digits becomes that byte; otherwise only the percent sign
    // is dropped and the characters after it are kept, so %4 gives 4.
    const Case cases[] = {
        {"Timestamp+Service", "Timestamp Service"},
        {"TSA%20Varnel", "TSA Varnel"},
        {"%41%62c", "Abc"},
        {"a%2Bb", "a+b"},
        {"100%", "100"},        // "%" at the end is dropped
        {"%G1x", "G1x"},        // not two hex digits: the "%" alone is dropped
        {"%4", "4"},            // one digit only
        {"%c3%b1", "\xc3\xb1"}, // bytes as they come
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeResponderName(c.encoded), c.decoded) << c.encoded;
}

TEST(InvoiceAnswer, SwitchesAreTheOnesOfTheFirstSevenCharacters) {
    const auto all = OptionSwitches("1111111");
    const auto none = OptionSwitches("0000000");
    // Flag i is set only when character i is '1'; positions past the end of the text, like 4 here,
    // stay false.
    const auto mixed = OptionSwitches("1x01");
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(all[i]) << i;
        EXPECT_FALSE(none[i]) << i;
    }
    EXPECT_TRUE(mixed[0]);
    EXPECT_FALSE(mixed[1]);
    EXPECT_FALSE(mixed[2]);
    EXPECT_TRUE(mixed[3]);
    EXPECT_FALSE(mixed[4]);
    EXPECT_FALSE(OptionSwitches("")[0]);
}
