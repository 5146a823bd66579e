#pragma once
// multipart/mixed, /alternative and /related: writes each child between
// boundaries "_<n>_.__.__ZAD__Orivir__Oziv_Uvuvozir_", where <n> is the
// nesting character ('0' for the outermost container, raised by one for
// each level). The first container of a message writes the preamble.

#include "app/mail/CMIMEContentAgent.h"

namespace mail {

class CMIMEContainer : public CMIMEContentAgent {
public:
    using CMIMEContentAgent::CMIMEContentAgent;

    int WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message) override;
    std::string ContentTypeText() const;
    std::string PartHeaderText(const std::string& parameters) const;

    static constexpr const char* kBoundary = "_.__.__ZAD__Orivir__Oziv_Uvuvozir_";

private:
    // Process-wide; messages are built one at a time.
    static char s_nesting;
};

} // namespace mail
