/*
 * Tests AppendHeaderText, which appends text to a header line. Plain text goes in unchanged;
 * anything else becomes RFC 2047 UTF-8 encoded-words, in Q or B, folded onto continuation lines.
 * The helpers decode each encoded-word on its own, so a character split across words is caught.
 * Lines splits the folded header back into its lines. The checks cover exact output for short
 * subjects, line and word limits for long texts starting at different columns, and that the field
 * name is never left alone on its line.
 */
#include "app/mail/HeaderWords.h"

#include "app/mail/CBase64.h"
#include "app/mail/tests/MailTestSupport.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

// The texts of the encoded-words of a header line, in order, each decoded
// on its own (so a character split between two words shows).
std::vector<std::string> DecodedWords(const std::string& line) {
    std::vector<std::string> words;
    for (size_t start = 0; (start = line.find("=?UTF-8?", start)) != std::string::npos;) {
        // "=?UTF-8?" is 8 characters long, so the kind letter sits at start+8 and the payload
        // begins after it and its '?', at start+10.
        const char kind = line[start + 8];
        const size_t end = line.find("?=", start + 10);
        const std::string payload = line.substr(start + 10, end - start - 10);
        std::string bytes;
        if (kind == 'B') {
            bytes.resize(payload.size());
            // The string is first sized to the payload, which a Base64 decode never outgrows, then
            // cut to the byte count that Decode returns.
            bytes.resize(mail::CBase64().Decode(payload.c_str(),
                                                reinterpret_cast<unsigned char*>(bytes.data())));
        } else {
            // Q decoding reads =XX as one hex byte and '_' as a space.
            for (size_t i = 0; i < payload.size(); ++i) {
                if (payload[i] == '=') {
                    bytes.push_back(static_cast<char>(std::stoi(payload.substr(i + 1, 2), 0, 16)));
                    i += 2;
                } else {
                    bytes.push_back(payload[i] == '_' ? ' ' : payload[i]);
                }
            }
        }
        words.push_back(bytes);
        start = end + 2;
    }
    return words;
}

bool WholeUtf8(const std::string& text) {
    // A split character does not survive the round trip through UTF-16, so a changed result shows
    // the word was cut mid-character.
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)) == text &&
           text.find("\xEF\xBF\xBD") == std::string::npos;
}

std::string Subject(const std::string& text) {
    std::string line = "Subject: ";
    mail::AppendHeaderText(line, text);
    return line;
}

const std::string kSmile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes

TEST(HeaderWords, Subjects) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"ASCII passes through", "Documento firmado", {"Subject: Documento firmado"}},
        {"long ASCII passes through", std::string(120, 'a'), {"Subject: " + std::string(120, 'a')}},
        {"empty", "", {"Subject: "}},
        {"accents in Q",
         "Envio factura telemática",
         {"Subject: =?UTF-8?Q?Envio_factura_telem=C3=A1tica?="}},
        {"something that reads as an encoded-word is encoded",
         "a =?x?= b",
         {"Subject: =?UTF-8?B?YSA9P3g/PSBi?="}},
        {"a control character is encoded", "a\x01", {"Subject: =?UTF-8?Q?a=01?="}},
        {"B where it is shorter", "Ελληνικά", {"Subject: =?UTF-8?B?zpXOu867zrfOvc65zrrOrA==?="}},
        {"a four-byte character moves whole to the next word",
         std::string(52, 'a') + kSmile + "bbbbbbbbbb",
         {"Subject: =?UTF-8?Q?" + std::string(52, 'a') + "?=",
          " =?UTF-8?Q?=F0=9F=98=80bbbbbbbbbb?="}},
    };
    // In the four-byte case, "Subject: " plus the 64-character word holding 52 a's reaches column
    // 73. The smile would add 12 more as =F0=9F=98=80, so it starts the next word whole.
    for (const Case& c : cases) {
        const std::string line = Subject(c.text);
        EXPECT_EQ(mail::testing::Lines(line), c.lines) << c.name;
        // Plain texts come out unencoded, so there is nothing to decode.
        if (mail::IsPlainHeaderText(c.text))
            continue;
        std::string joined;
        for (const std::string& word : DecodedWords(line))
            joined += word;
        EXPECT_EQ(joined, c.text) << c.name;
    }
}

TEST(HeaderWords, LongTextsFoldIntoWholeWords) {
    const std::string accents = "Envio factura telemática número 2026/0042 de Ibáñez y Muñoz ";
    const std::vector<std::string> texts = {
        accents + accents + accents,
        std::string(200, 'x') + "ñ",
        [] {
            std::string smiles;
            for (int i = 0; i < 40; ++i)
                smiles += kSmile + "a";
            return smiles;
        }(),
        "Ελληνικά κείμενα που δεν χωράνε σε μία λέξη, ούτε σε δύο λέξεις",
    };
    for (const std::string& text : texts) {
        // Also from a column far along a line, as in an address list.
        for (const std::string& prefix :
             {std::string("Subject: "), "To: " + std::string(60, 'a')}) {
            std::string line = prefix;
            mail::AppendHeaderText(line, text);
            const auto lines = mail::testing::Lines(line);
            EXPECT_GT(lines.size(), 1u) << text;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i == 0 && lines[0] == prefix)
                    continue; // folded before the first word
                // A first line may be as long as its prefix only when the prefix alone passes 76
                // characters; neither prefix here does.
                EXPECT_LE(lines[i].size(), i == 0 ? std::max<size_t>(76, prefix.size()) : 76)
                    << lines[i];
                if (i > 0) {
                    // Each continuation line starts with the folding space followed directly by an
                    // encoded-word.
                    EXPECT_EQ(lines[i].rfind(" =?UTF-8?", 0), 0u) << lines[i];
                }
            }
            const auto words = DecodedWords(line);
            std::string joined;
            for (const std::string& word : words) {
                EXPECT_TRUE(WholeUtf8(word)) << "a character was split: " << line;
                joined += word;
            }
            EXPECT_EQ(joined, text);
            // Every encoded-word, from "=?UTF-8?" to its closing "?=", is at most 75 characters
            // long.
            for (size_t at = 0; (at = line.find("=?UTF-8?", at)) != std::string::npos; ++at)
                EXPECT_LE(line.find("?=", at + 10) + 2 - at, 75u) << line;
        }
    }
}

TEST(HeaderWords, AFieldStartIsNeverLeftEmpty) {
    // 58 characters of Q fit a fresh line but not the rest of "Subject: ".
    const std::string text = std::string(40, 'a') + "ááá";
    const auto lines = mail::testing::Lines(Subject(text));
    // Two lines with a non-empty first one means the text was split into two words, the first kept
    // on the Subject line, rather than moved whole to a new line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0], "Subject: ");
}

} // namespace
