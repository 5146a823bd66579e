#pragma once
// Binary parts: a file as an attachment (type 1) or as a part with a
// Content-ID (type 2), in Base64 read in 54-byte blocks, so that every full
// line holds 72 characters and the file is never held whole in memory.
//
// A file that cannot be opened leaves the part's header lines without data
// and gives 0; the message is still sent.

#include "app/mail/CMIMEContentAgent.h"

namespace mail {

class CAppOctetStream : public CMIMEContentAgent {
public:
    using CMIMEContentAgent::CMIMEContentAgent;

    int WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message) override;
    std::string ContentTypeText() const { return "application/octet-stream"; }

    static constexpr size_t kBlockSize = 54;
    static constexpr long kProgressUnit = 10000;
};

} // namespace mail
