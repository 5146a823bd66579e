/*
 * Renders a multipart part: its Content-Type header with a boundary, then each child between
 * delimiter lines, then the closing delimiter. The boundary is "_", the nesting character and
 * kBoundary. The nesting character is raised around each child, so a container inside a container
 * gets the next character and its delimiters differ from the outer ones.
 */
#include "app/mail/CMIMEContainer.h"

namespace mail {

char CMIMEContainer::s_nesting = '0';

std::string CMIMEContainer::ContentTypeText() const {
    switch (m_type) {
    case CMIMEMessage::kMultipartMixed:
        return "multipart/mixed";
    case CMIMEMessage::kMultipartAlternative:
        return "multipart/alternative";
    case CMIMEMessage::kMultipartRelated:
        return "multipart/related";
    default:
        return "multipart/UNKNOWN";
    }
}

std::string CMIMEContainer::PartHeaderText(const std::string& parameters) const {
    return "Content-Type: " + ContentTypeText() + ";" + parameters + "\r\n\tboundary=_" +
           s_nesting + kBoundary;
}

int CMIMEContainer::WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message) {
    std::string& body = message.m_body;
    body += PartHeaderText(part.m_parameters) + "\r\n\r\n";
    if (message.m_preamble) {
        body += "This is a multi-part message in MIME format.\r\n\r\n";
        message.m_preamble = false;
    }
    // Children are moved out and destroyed one by one, so the part is empty afterwards. A child
    // whose type has no agent leaves only its delimiter line.
    while (!part.m_children.empty()) {
        std::unique_ptr<CMIMEMessage::CMIMEPart> child = std::move(part.m_children.front());
        part.m_children.pop_front();
        CMIMEContentAgent* agent = CMIMEMessage::TypeManager().GetHandler(child->m_type);
        EnsureLineEnd(body);
        body += "\r\n--_";
        body += s_nesting;
        body += std::string(kBoundary) + "\r\n";
        message.ReportProgress(1, 0);
        ++s_nesting;
        if (agent)
            agent->WritePart(*child, message);
        --s_nesting;
    }
    // The closing delimiter uses the same character as the header, e.g. '0' for the outermost
    // container, and ends with "--".
    EnsureLineEnd(body);
    body += "--_";
    body += s_nesting;
    body += std::string(kBoundary) + "--\r\n";
    return 1;
}

} // namespace mail
