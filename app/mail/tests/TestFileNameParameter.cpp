/*
 * Checks FileNameParameter, which builds a MIME header parameter for a file name. A printable
 * ASCII name is quoted, with backslash escapes. Any other name takes the RFC 2231 UTF-8
 * percent-encoded form, split into numbered sections on folded lines when it is long. The
 * parameter name is passed in, so the same rule serves both filename and Content-Type's file
 * parameter.
 */
#include "app/mail/FileNameParameter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameParameter, Cases) {
    struct Case {
        const char* name;
        std::string fileName;
        std::string expected;
    } cases[] = {
        {"ASCII quoted", "doc.pdf.slc", "; filename=\"doc.pdf.slc\""},
        {"blanks inside quotes", "documento firmado.slc", "; filename=\"documento firmado.slc\""},
        {"quote and semicolon escaped inside quotes", "a\"b;c.txt", "; filename=\"a\\\"b;c.txt\""},
        {"backslash escaped", "a\\b", "; filename=\"a\\\\b\""},
        {"accents by RFC 2231", "factura telemática.pdf",
         "; filename*=UTF-8''factura%20telem%C3%A1tica.pdf"},
        {"line break by RFC 2231", "a\r\nb.txt", "; filename*=UTF-8''a%0D%0Ab.txt"},
        {"tab by RFC 2231", "a\tb", "; filename*=UTF-8''a%09b"},
        {"empty", "", "; filename=\"\""},
        {"long name in sections of whole characters", std::string(24, 'x') + "ñññññ" + "y",
         ";\r\n\tfilename*0*=UTF-8''" + std::string(24, 'x') + "%C3%B1%C3%B1%C3%B1%C3%B1" +
             ";\r\n\tfilename*1*=%C3%B1y"},
    };
    // In the long case the sections split only between whole characters: the fifth ñ moves to
    // section 1 instead of having its two bytes divided.
    for (const Case& c : cases)
        EXPECT_EQ(mail::FileNameParameter("filename", c.fileName), c.expected) << c.name;
}

TEST(FileNameParameter, ContentTypeFileParameter) {
    EXPECT_EQ(mail::FileNameParameter("file", "año.pdf"), "; file*=UTF-8''a%C3%B1o.pdf");
}

} // namespace
