#pragma once
// A mail message with a tree of MIME parts. Each part is rendered by the
// content agent registered for its type code in the process-wide registry
// (CMIMETypeManager), filled when the first CMIMEMessage is constructed.
//
// Building consumes the tree: a container destroys each child after writing
// it, and the body is replaced by the rendered MIME body, so a message is
// built once.

#include "app/mail/CMailMessage.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mail {

class CMIMEContentAgent;

class CMIMEMessage : public CMailMessage {
public:
    enum PartType {
        kTextPlain = 0,
        kAttachment = 1,
        kContentIdPart = 2,
        kTextHtml = 3,
        kMultipartMixed = 1000,
        kMultipartAlternative = 1001,
        kMultipartRelated = 1002,
    };

    class CMIMEPart {
    public:
        int m_encoding = 0;
        bool m_contentIsPath = false;
        int m_type = 0;
        std::string m_parameters; // appended to the part's Content-Type
        std::string m_content;    // the text, or the path of a file
        std::deque<std::unique_ptr<CMIMEPart>> m_children;
    };

    // The registry of content agents; lookup gives the first agent
    // registered for a code. Registration and lookup hold its lock.
    class CMIMETypeManager {
    public:
        void RegisterAgent(std::unique_ptr<CMIMEContentAgent> agent);
        CMIMEContentAgent* GetHandler(int type);
        bool IsEmpty();

    private:
        std::mutex m_lock;
        std::vector<std::unique_ptr<CMIMEContentAgent>> m_agents;
    };

    CMIMEMessage();
    ~CMIMEMessage() override;

    // Adds a part. The first part of a multipart type becomes the root;
    // otherwise a multipart/mixed root is made and the part joins it, a
    // text/plain part at the front, any other at the back.
    CMIMEPart* AppendPart(std::string content, int type, std::string parameters, int encoding,
                          bool contentIsPath);

    static CMIMETypeManager& TypeManager();

    // Set until a container has written the multipart preamble.
    bool m_preamble = true;

protected:
    void ComposeHeader() override;
    void ComposeBody() override;
    void CloseHeader() override {}

private:
    void RegisterAgents();

    std::unique_ptr<CMIMEPart> m_root;
};

} // namespace mail
