/*
 * Turns a tree of parts into the MIME body. Parts gather under one root, and ComposeBody makes any
 * plain body text a text/plain part, then has the root's agent write the whole tree into m_body.
 * Agents come from the process-wide registry that the first message fills.
 */
#include "app/mail/CMIMEMessage.h"

#include "app/mail/CAppOctetStream.h"
#include "app/mail/CMIMEContainer.h"
#include "app/mail/CTextPlain.h"

namespace mail {

CMIMEMessage::CMIMEMessage() {
    RegisterAgents();
}

CMIMEMessage::~CMIMEMessage() = default;

void CMIMEMessage::RegisterAgents() {
    // Filled once, by the first message, in this order; the text agents
    // keep that message's line length.
    static std::once_flag once;
    // The line length passed is always 76, the member's initializer, since this runs in the first
    // message's constructor before any caller can set it. Both attachment codes get
    // CAppOctetStream agents and text/html a CTextPlain one.
    std::call_once(once, [this] {
        CMIMETypeManager& types = TypeManager();
        types.RegisterAgent(std::make_unique<CTextPlain>(kTextPlain, m_lineLength));
        types.RegisterAgent(std::make_unique<CAppOctetStream>(kAttachment));
        types.RegisterAgent(std::make_unique<CAppOctetStream>(kContentIdPart));
        types.RegisterAgent(std::make_unique<CTextPlain>(kTextHtml, m_lineLength));
        types.RegisterAgent(std::make_unique<CMIMEContainer>(kMultipartMixed));
        types.RegisterAgent(std::make_unique<CMIMEContainer>(kMultipartRelated));
        types.RegisterAgent(std::make_unique<CMIMEContainer>(kMultipartAlternative));
    });
}

CMIMEMessage::CMIMEPart* CMIMEMessage::AppendPart(std::string content, int type,
                                                  std::string parameters, int encoding,
                                                  bool contentIsPath) {
    auto part = std::make_unique<CMIMEPart>();
    part->m_encoding = encoding;
    part->m_contentIsPath = contentIsPath;
    part->m_type = type;
    part->m_parameters = std::move(parameters);
    part->m_content = std::move(content);
    CMIMEPart* added = part.get();

    // Example: an attachment, then text, gives a mixed root holding the text before the
    // attachment. A multipart part added once a root exists only joins it.
    if (!m_root) {
        if (type >= kMultipartMixed) {
            m_root = std::move(part);
            return added;
        }
        m_root = std::make_unique<CMIMEPart>();
        m_root->m_type = kMultipartMixed;
    }
    if (type == kTextPlain)
        m_root->m_children.push_front(std::move(part));
    else
        m_root->m_children.push_back(std::move(part));
    return added;
}

void CMIMEMessage::ComposeHeader() {
    CMailMessage::ComposeHeader();
    AppendHeaderLine("MIME-Version: 1.0");
}

void CMIMEMessage::ComposeBody() {
    if (!m_body.empty()) {
        if (m_root) {
            AppendPart(m_body, kTextPlain, {}, 1, false);
        } else {
            m_root = std::make_unique<CMIMEPart>();
            m_root->m_type = kTextPlain;
            m_root->m_encoding = 1;
            m_root->m_content = m_body;
        }
    }
    m_body.clear();
    // With no blank line from CloseHeader, a container root's Content-Type line and the blank line
    // after it end the message header. A root with no agent leaves only a CRLF.
    if (m_root) {
        if (CMIMEContentAgent* agent = TypeManager().GetHandler(m_root->m_type)) {
            ReportProgress(1, 0);
            agent->WritePart(*m_root, *this);
        }
    }
    if (m_body.size() < 2 || m_body.compare(m_body.size() - 2, 2, "\r\n") != 0)
        m_body.append("\r\n");
}

} // namespace mail
