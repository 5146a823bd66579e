#pragma once
// A content agent renders the parts of one type code into a message's body.

#include "app/mail/CMIMEMessage.h"

#include <string>

namespace mail {

class CMIMEContentAgent {
public:
    explicit CMIMEContentAgent(int type) : m_type(type) {}
    virtual ~CMIMEContentAgent() = default;

    bool HandlesType(int type) const { return type == m_type; }
    int Type() const { return m_type; }

    // Appends the part to message.m_body; 1 when it was written whole.
    virtual int WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message);
    virtual int WriteText(const std::string& content, const std::string& parameters, int encoding,
                          std::string& body, CMIMEMessage& message);

protected:
    static void EnsureLineEnd(std::string& body);

    int m_type;
};

} // namespace mail
