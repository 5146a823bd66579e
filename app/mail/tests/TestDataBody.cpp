#include "app/mail/DataBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DataBody, RepairsLineEndsAndStuffsDots) {
    struct Case {
        const char* name;
        const char* body;
        const char* sent;
    } cases[] = {
        {"first line a lone dot", ".\r\nrest\r\n", "..\r\nrest\r\n"},
        {"bare line feeds around a dot", "a\n.\nb", "a\r\n..\r\nb"},
        {"already CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"bare line feed first", "\nx", "\r\nx"},
        // A lone dot line in the middle would end the data early.
        {"lone dot inside", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n"},
        // RFC 5321 4.5.2: the server drops the first dot of every line that
        // starts with one, so these need it doubled too.
        {"dot followed by text", "a\r\n.hidden\r\n", "a\r\n..hidden\r\n"},
        {"dot first in the body", ".NET\r\n", "..NET\r\n"},
        {"dot at the very end", "a\r\n.", "a\r\n.."},
        {"dots inside a line", "a.b..c\r\n", "a.b..c\r\n"},
        {"lone carriage return kept", "a\rb", "a\rb"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::PreparedDataBody(c.body), c.sent) << c.name;
}

TEST(DataBody, PiecesJoinToTheWholeCopyWhateverTheirSize) {
    std::string body;
    for (int i = 0; i < 500; ++i)
        body += i % 3 ? "line\n" : ".dot\r\n";
    const std::string whole = mail::PreparedDataBody(body);
    for (size_t chunk : {1u, 7u, 64u, 100000u}) {
        std::string joined;
        size_t pieces = 0;
        EXPECT_TRUE(mail::PrepareDataBody(
            body,
            [&](std::string_view piece) {
                joined.append(piece);
                ++pieces;
                return true;
            },
            chunk));
        EXPECT_EQ(joined, whole) << chunk;
        if (chunk == 64) {
            EXPECT_GT(pieces, 10u);
        }
    }
    // A sink that refuses stops the walk.
    int calls = 0;
    EXPECT_FALSE(mail::PrepareDataBody(
        body, [&](std::string_view) { return ++calls < 2; }, 16));
    EXPECT_EQ(calls, 2);
}

// The rule one character at a time, to hold the copy to.
std::string ReferenceCopy(const std::string& body) {
    std::string sent;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r'))
            sent += '\r';
        if (body[i] == '.' && (i == 0 || body[i - 1] == '\n'))
            sent += '.';
        sent += body[i];
    }
    return sent;
}

TEST(DataBody, LongCleanStretchesWithARepairAnywhere) {
    // CR LF lines of 74 characters, as a Base64 attachment has, with one
    // bare line feed or dot line put at every place in turn near the ends
    // of the pieces.
    std::string clean;
    for (int line = 0; line < 40; ++line)
        clean += std::string(72, static_cast<char>('A' + line % 26)) + "\r\n";
    for (size_t chunk : {1u, 7u, 16u, 64u, 1000u, 100000u}) {
        for (size_t at = 0; at < 200; ++at) {
            for (const char* repair : {"\n", ".", "\n.", "\r\n."}) {
                std::string body = clean;
                body.insert(at, repair);
                std::string joined;
                EXPECT_TRUE(mail::PrepareDataBody(
                    body,
                    [&](std::string_view piece) {
                        EXPECT_LE(piece.size(), chunk + 3);
                        joined.append(piece);
                        return true;
                    },
                    chunk));
                EXPECT_EQ(joined, ReferenceCopy(body))
                    << "chunk " << chunk << ", " << repair[0] << " at " << at;
            }
        }
    }
    EXPECT_EQ(mail::PreparedDataBody(clean), clean);
    EXPECT_EQ(mail::PreparedDataBody(clean + "\n"), clean + "\r\n");
    EXPECT_EQ(mail::PreparedDataBody("\n" + clean), "\r\n" + clean);
}

} // namespace
