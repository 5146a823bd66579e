#pragma once
// Text parts (text/plain, and text/html in ISO-8859-1): written as they are,
// "7Bit", wrapped at the line length.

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

    // Breaks lines longer than lineLength at the last blank seen. A line
    // without a blank of its own is left whole (a long address or link
    // stays usable).
    static std::string WrapText(std::string text, int lineLength);

private:
    int m_lineLength;
};

} // namespace mail
