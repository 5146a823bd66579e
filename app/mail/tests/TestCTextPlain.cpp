/*
 * Checks that CTextPlain::WriteText writes a text/plain or text/html part labelled as UTF-8
 * quoted-printable. It also checks that the line length given to the agent bounds every encoded
 * line through soft breaks that end in '='. Each check builds an agent from a part type and a line
 * length, writes into an empty body string and a fresh CMIMEMessage, and compares the whole body
 * text.
 */
#include "app/mail/CTextPlain.h"

#include <gtest/gtest.h>

namespace {

TEST(CTextPlain, PartsDeclareUtf8InQuotedPrintable) {
    struct Case {
        int type;
        const char* contentType;
    } cases[] = {
        {mail::CMIMEMessage::kTextPlain, "text/plain;\r\n\tcharset=\"UTF-8\""},
        {mail::CMIMEMessage::kTextHtml, "text/html;\r\n\tcharset=\"UTF-8\""},
    };
    // A long line stays one line for the reader: soft breaks only.
    const std::string longLine =
        "Una frase larga con acentos, telemática y electrónica, que pasa de "
        "setenta y seis caracteres.";
    for (const Case& c : cases) {
        // The 76 here is the line length. The long line breaks after "pasa d" because the soft
        // break's '=' is itself the 76th character: 29 + 16 + 2 + 18 + 4 + 5 + 1 gives 75, and the
        // '=' makes 76.
        mail::CTextPlain agent(c.type, 76);
        mail::CMIMEMessage message;
        std::string body;
        // The CR LF ends in the input stay as hard breaks. ñ, á and ó come out as their two UTF-8
        // bytes, each written in =XX form.
        EXPECT_EQ(agent.WriteText("Año\r\n" + longLine + "\r\n", "", 1, body, message), 1);
        EXPECT_EQ(
            body,
            std::string("Content-Type: ") + c.contentType +
                "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                "A=C3=B1o\r\n"
                "Una frase larga con acentos, telem=C3=A1tica y electr=C3=B3nica, que pasa d=\r\n"
                "e setenta y seis caracteres.\r\n")
            << c.contentType;
    }
}

TEST(CTextPlain, EncodedLinesTakeTheLineLength) {
    mail::CTextPlain agent(mail::CMIMEMessage::kTextPlain, 20);
    mail::CMIMEMessage message;
    std::string body;
    // Thirty 'z' at length 20 give 19 characters plus '=' on the first line, which makes 20, and
    // the remaining 11 on the second. The input has no final CR LF, and none is added.
    agent.WriteText(std::string(30, 'z'), "", 1, body, message);
    EXPECT_EQ(body.substr(body.find("\r\n\r\n") + 4),
              std::string(19, 'z') + "=\r\n" + std::string(11, 'z'));
}

} // namespace
