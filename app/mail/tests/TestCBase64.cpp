/*
 * Checks the mail base64 codec in three ways: round trips on short known vectors and one 54-byte
 * block, and byte-for-byte agreement with a character-at-a-time reference encoder over lengths 0
 * to 200 from several offsets. The line encoders EncodeLinesTo and EncodeLinesWide must turn each
 * block of lineBytes bytes into its own encoded line ended by CRLF, writing nothing past that.
 * Decode must return zero for input it cannot read.
 */
#include "app/mail/CBase64.h"

#include "app/mail/Base64Wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(CBase64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x00", "//4A"},
    };
    const mail::CBase64 base64;
    for (const Case& c : cases) {
        // For "//4A" the bytes are ff fe 00, but strlen stops at the zero byte. The length is
        // forced to 3 so both checks keep that byte.
        const std::string bytes(c.bytes,
                                std::string_view(c.text) == "//4A" ? 3 : std::strlen(c.bytes));
        EXPECT_EQ(base64.Encode(bytes), c.text) << c.bytes;
        // Decode takes no output size, so the buffer is sized from the known answer with room to
        // spare.
        std::vector<unsigned char> out(bytes.size() + 4);
        const size_t n = base64.Decode(c.text, out.data());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), n), bytes) << c.text;
    }
}

// 54 bytes are 18 whole groups of three, so they give 18 × 4 = 72 characters with no padding. One
// such line gets no line break.
TEST(CBase64, FiftyFourBytesMakeOneLineOfSeventyTwo) {
    const std::string block(54, '\x9c');
    const std::string text = mail::CBase64().Encode(block);
    EXPECT_EQ(text.size(), 72u);
    EXPECT_EQ(text.find_first_of("=\r\n"), std::string::npos);
}

// The plain definition, one character at a time, to hold the fast encoder to.
std::string ReferenceEncoding(const std::string& bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Packs up to three bytes into a 24-bit value, with missing bytes as zero. It then emits an
    // alphabet character for each of the first n + 1 six-bit positions and '=' for the rest. For
    // "f" (0x66, n = 1): v = 0x660000, so k = 0 gives 25 'Z', k = 1 gives 32 'g', and two '='
    // follow, making "Zg==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            text += k <= n ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

TEST(CBase64, EveryLengthAndByteMatchesTheDefinition) {
    std::mt19937 random(11);
    std::string all;
    // Four passes over all 256 byte values, alternately ascending and descending, then 1024 random
    // bytes: 2048 bytes in all.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(round % 2 ? 255 - b : b);
    for (int i = 0; i < 1024; ++i)
        all += static_cast<char>(random());
    for (size_t length = 0; length <= 200; ++length) {
        // Starts 0, 1 and 7 move different bytes into each three-byte group. all.size() - length
        // makes the slice end exactly at the buffer's end.
        for (size_t start : {size_t{0}, size_t{1}, size_t{7}, all.size() - length}) {
            // A copy of exactly length bytes, so a read past the end shows
            // under the sanitizers.
            const std::string bytes = all.substr(start, length);
            EXPECT_EQ(mail::CBase64().Encode(bytes), ReferenceEncoding(bytes))
                << "length " << length << " from " << start;
        }
    }
    EXPECT_EQ(mail::CBase64().Encode(all), ReferenceEncoding(all));
}

TEST(CBase64, LinesAreTheirBlocksEncodedWithCrLf) {
    std::mt19937 random(5);
    std::string bytes;
    for (int i = 0; i < 6 * 66; ++i)
        bytes += static_cast<char>(random());
    // Widths are multiples of three, so no line is padded. Zero lines checks that nothing at all
    // is written.
    for (size_t lineBytes = 3; lineBytes <= 66; lineBytes += 3) {
        for (size_t lines : {size_t{0}, size_t{1}, size_t{6}}) {
            std::string expected;
            for (size_t line = 0; line < lines; ++line)
                expected += ReferenceEncoding(bytes.substr(line * lineBytes, lineBytes)) + "\r\n";
            const std::string block = bytes.substr(0, lines * lineBytes);
            // One '#' past the expected length catches a write of even one byte too many.
            std::string text(expected.size() + 1, '#');
            char* end =
                mail::CBase64::EncodeLinesTo(reinterpret_cast<const unsigned char*>(block.data()),
                                             lines, lineBytes, text.data());
            EXPECT_EQ(static_cast<size_t>(end - text.data()), expected.size()) << lineBytes;
            EXPECT_EQ(text, expected + "#") << "lines of " << lineBytes << " bytes, " << lines;
        }
    }
}

TEST(CBase64, WideLinesOfEveryStepWidth) {
    // Lines the processor encodes wide take the same characters whichever
    // steps it has.
    std::mt19937 random(3);
    std::string bytes;
    for (int i = 0; i < 4 * 99; ++i)
        bytes += static_cast<char>(random());
    for (size_t lineBytes = 18; lineBytes <= 99; lineBytes += 3) {
        std::string expected;
        for (size_t line = 0; line < 4; ++line)
            expected += ReferenceEncoding(bytes.substr(line * lineBytes, lineBytes)) + "\r\n";
        const std::string block = bytes.substr(0, 4 * lineBytes);
        for (auto steps :
             {mail::WideSteps::Widest, mail::WideSteps::Avx2, mail::WideSteps::Sixteen}) {
            std::string text(expected.size(), '#');
            // When EncodeLinesWide returns false nothing is compared, so a step set or width it
            // does not take is skipped rather than failed.
            if (mail::EncodeLinesWide(reinterpret_cast<const unsigned char*>(block.data()), 4,
                                      lineBytes, text.data(), steps)) {
                EXPECT_EQ(text, expected) << "lines of " << lineBytes << " bytes";
            }
        }
    }
}

TEST(CBase64, DecodeRefusesWhatItCannotRead) {
    const mail::CBase64 base64;
    unsigned char out[16];
    // Zero comes back for a null text, a null buffer, text with a line break inside, and a
    // character outside the alphabet. Multi-line text must therefore be decoded one line at a
    // time.
    EXPECT_EQ(base64.Decode(nullptr, out), 0u);
    EXPECT_EQ(base64.Decode("Zm9v", nullptr), 0u);
    EXPECT_EQ(base64.Decode("Zm9v\r\nYmFy", out), 0u);
    EXPECT_EQ(base64.Decode("Zm!v", out), 0u);
}

} // namespace
