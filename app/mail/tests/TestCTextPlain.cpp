#include "app/mail/CTextPlain.h"

#include <gtest/gtest.h>

namespace {

std::string Words(int count, const char* word) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string(word);
    return text;
}

TEST(CTextPlainWrap, BreaksLongLinesAtTheLastBlank) {
    // "abcd " is 5 characters: the counter passes 76 at the 78th character
    // of the first line, so the break falls at the blank after "abcd" #15.
    const std::string text = Words(40, "abcd");
    const std::string wrapped = mail::CTextPlain::WrapText(text, 76);
    const size_t firstBreak = wrapped.find("\r\n");
    ASSERT_NE(firstBreak, std::string::npos);
    EXPECT_EQ(wrapped.substr(0, firstBreak), Words(15, "abcd"));
    // No text lost: only blanks became line ends.
    std::string back = wrapped;
    for (size_t p; (p = back.find("\r\n")) != std::string::npos;)
        back.replace(p, 2, " ");
    EXPECT_EQ(back, text);
    size_t start = 0;
    for (size_t end; (end = wrapped.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 80u) << wrapped; // the break comes just after the counter passes 76
}

TEST(CTextPlainWrap, Cases) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"short line unchanged", "hola mundo\r\n", "hola mundo\r\n"},
        {"exactly 77 characters unchanged", std::string(70, 'a') + " bbbbbb",
         std::string(70, 'a') + " bbbbbb"},
        {"78 characters break", std::string(70, 'a') + " bbbbbbb",
         std::string(70, 'a') + "\r\nbbbbbbb"},
        {"counter restarts at CR LF",
         std::string(60, 'a') + "\r\n" + std::string(60, 'b') + " c\r\n",
         std::string(60, 'a') + "\r\n" + std::string(60, 'b') + " c\r\n"},
        {"white space around the break dropped", std::string(70, 'a') + "   \t bbbbbbbbbb",
         std::string(70, 'a') + "\r\nbbbbbbbbbb"},
        {"line without a blank left whole", std::string(100, 'x') + "\r\n",
         std::string(100, 'x') + "\r\n"},
        {"blank of an earlier line not used", "a b\r\n" + std::string(100, 'x'),
         "a b\r\n" + std::string(100, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::CTextPlain::WrapText(c.text, 76), c.expected) << c.name;
}

} // namespace
