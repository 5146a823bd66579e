/*
 * Checks mail::EncodeQuotedPrintable against a table of expected encodings. For every result it
 * also requires that no line is longer than 76 characters, and that decoding with the local
 * Decoded helper gives back the input with its line ends turned into CR LF. A second test pushes
 * every byte value except CR and LF through the encoder and allows only tab and printable ASCII in
 * the output.
 */
#include "app/mail/QuotedPrintable.h"

#include "app/mail/tests/MailTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reverses the encoding: soft breaks joined, "=XX" back to bytes.
std::string Decoded(const std::string& encoded) {
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '=') {
            out.push_back(encoded[i]);
        } else if (encoded.compare(i + 1, 2, "\r\n") == 0) {
            // A soft break "=\r\n" is dropped: skipping two here and one more by the loop's own
            // step passes the equals sign, the CR and the LF.
            i += 2;
        } else {
            // Otherwise the two characters after "=" are read as hex, so "a=3Db" becomes "a=b" and
            // "=C3=A1" gives two bytes.
            out.push_back(static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

// The text with its line ends as CR LF, the canonical form of text.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An LF gets a CR only when none precedes it, so "a\nb" becomes "a\r\nb" while "a\r\nb" is
        // kept; a lone CR is left as it is, matching the case that encodes it as "=0D".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

// For the soft-break rows, 77 x's become 75 x's plus "=" (76 characters) and the rest on the next
// line. With 74 x's before "á", its six-character escape would end at column 80, so the break
// comes right after the x's.
TEST(QuotedPrintable, Cases) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ASCII unchanged", "Adjunto el documento.\r\n", "Adjunto el documento.\r\n"},
        {"accents as UTF-8 bytes", "telemática ñ", "telem=C3=A1tica =C3=B1"},
        {"equals sign escaped", "a=b", "a=3Db"},
        {"blank before a line end escaped", "hola \r\nx\t", "hola=20\r\nx=09"},
        {"blanks inside a line kept", "a \tb", "a \tb"},
        {"bare LF becomes CR LF", "a\nb\n", "a\r\nb\r\n"},
        {"lone CR kept as a byte", "a\rb", "a=0Db"},
        {"dot lines left to the DATA copy", ".\r\n.linea", ".\r\n.linea"},
        {"76 characters fit one line", std::string(76, 'x') + "\r\n",
         std::string(76, 'x') + "\r\n"},
        {"77 characters get a soft break", std::string(77, 'x'), std::string(75, 'x') + "=\r\nxx"},
        {"long line cut, not re-wrapped", std::string(80, 'y') + " fin",
         std::string(75, 'y') + "=\r\nyyyyy fin"},
        {"an escape is never cut", std::string(74, 'x') + "á",
         std::string(74, 'x') + "=\r\n=C3=A1"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string encoded = mail::EncodeQuotedPrintable(c.text);
        EXPECT_EQ(encoded, c.expected) << c.name;
        for (const std::string& line : mail::testing::Lines(encoded))
            EXPECT_LE(line.size(), 76u) << c.name;
        // The round trip is compared with the CR LF form of the input, because the encoder turns a
        // bare LF into CR LF.
        EXPECT_EQ(Decoded(encoded), WithCrLf(c.text)) << c.name;
    }
}

TEST(QuotedPrintable, EveryByteSurvives) {
    std::string all;
    // CR and LF are left out because the encoder treats them as line ends and they would not come
    // back byte for byte; the remaining 254 bytes are then repeated to make 508.
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n')
            all.push_back(static_cast<char>(i));
    all += all;
    const std::string encoded = mail::EncodeQuotedPrintable(all);
    EXPECT_EQ(Decoded(encoded), all);
    for (const std::string& line : mail::testing::Lines(encoded)) {
        EXPECT_LE(line.size(), 76u);
        // Only tab and printable ASCII may appear, so every other byte must have been written as
        // an escape.
        for (unsigned char c : line)
            EXPECT_TRUE(c == '\t' || (c >= 32 && c <= 126)) << line;
    }
}

} // namespace
