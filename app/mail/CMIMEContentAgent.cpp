/*
 * WritePart hands the part's fields to WriteText, which here writes nothing and gives 0;
 * subclasses override either.
 */
#include "app/mail/CMIMEContentAgent.h"

namespace mail {

int CMIMEContentAgent::WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message) {
    return WriteText(part.m_content, part.m_parameters, part.m_encoding, message.m_body, message);
}

int CMIMEContentAgent::WriteText(const std::string&, const std::string&, int, std::string&,
                                 CMIMEMessage&) {
    return 0;
}

// A body of under two bytes, empty included, gets a CRLF.
void CMIMEContentAgent::EnsureLineEnd(std::string& body) {
    if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0)
        body.append("\r\n");
}

} // namespace mail
