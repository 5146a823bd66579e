#include "app/mail/CBase64.h"

#include <gtest/gtest.h>

#include <cstring>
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
        const std::string bytes(c.bytes,
                                std::string_view(c.text) == "//4A" ? 3 : std::strlen(c.bytes));
        EXPECT_EQ(base64.Encode(bytes), c.text) << c.bytes;
        std::vector<unsigned char> out(bytes.size() + 4);
        const size_t n = base64.Decode(c.text, out.data());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), n), bytes) << c.text;
    }
}

TEST(CBase64, FiftyFourBytesMakeOneLineOfSeventyTwo) {
    const std::string block(54, '\x9c');
    const std::string text = mail::CBase64().Encode(block);
    EXPECT_EQ(text.size(), 72u);
    EXPECT_EQ(text.find_first_of("=\r\n"), std::string::npos);
}

TEST(CBase64, DecodeRefusesWhatItCannotRead) {
    const mail::CBase64 base64;
    unsigned char out[16];
    EXPECT_EQ(base64.Decode(nullptr, out), 0u);
    EXPECT_EQ(base64.Decode("Zm9v", nullptr), 0u);
    EXPECT_EQ(base64.Decode("Zm9v\r\nYmFy", out), 0u);
    EXPECT_EQ(base64.Decode("Zm!v", out), 0u);
}

} // namespace
