#pragma once
// Text parts (text/plain and text/html): UTF-8, which the program's texts
// are, in quoted-printable, so accents arrive intact through any server and
// long lines are cut by soft breaks that readers join (no line is
// re-wrapped). The line length is the width of the encoded lines.

#include "app/mail/CMIMEContentAgent.h"

#include <string_view>

namespace mail {

class CTextPlain : public CMIMEContentAgent {
public:
    CTextPlain(int type, int lineLength) : CMIMEContentAgent(type), m_lineLength(lineLength) {}

    int WriteText(const std::string& content, const std::string& parameters, int encoding,
                  std::string& body, CMIMEMessage& message) override;

    std::string ContentTypeText() const;
    std::string PartHeaderText(const std::string& parameters, int encoding) const;

private:
    int m_lineLength;
};

} // namespace mail
