#include "app/mail/CAppOctetStream.h"

#include "app/mail/CBase64.h"
#include "platform/Path.h"

#include <cstdio>
#include <memory>

namespace mail {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Room for the encoded lines of a file of size bytes, so a large attachment
// grows the body once instead of by doubling.
size_t EncodedSize(long size) {
    const size_t blocks = static_cast<size_t>(size) / CAppOctetStream::kBlockSize + 1;
    return blocks * (72 + 2) + 2;
}

} // namespace

int CAppOctetStream::WritePart(CMIMEMessage::CMIMEPart& part, CMIMEMessage& message) {
    std::string& body = message.m_body;
    const std::string name = platform::FileNameOf(part.m_content);
    if (part.m_type == CMIMEMessage::kContentIdPart) {
        body += "Content-Type: " + ContentTypeText() + "\r\n";
        body += "Content-Transfer-Encoding: base64\r\n";
        body += "Content-ID: <" + part.m_parameters + ">\r\n\r\n";
    } else {
        body += "Content-Type: " + ContentTypeText() + (part.m_contentIsPath ? "; file=" + name : "") + "\r\n";
        body += "Content-Transfer-Encoding: base64\r\n";
        body += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(part.m_content.c_str(), "rb"));
    if (!file) return 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0) body.reserve(body.size() + EncodedSize(size));
        std::rewind(file.get());
    }

    unsigned char block[kBlockSize];
    long total = 0;
    long reportedUnits = 0;
    while (true) {
        const size_t got = std::fread(block, 1, kBlockSize, file.get());
        CBase64::AppendEncoded(block, got, body);
        body.append("\r\n");
        total += static_cast<long>(got);
        if (total / kProgressUnit != reportedUnits) {
            reportedUnits = total / kProgressUnit;
            message.ReportProgress(static_cast<int>(10 * reportedUnits), 0);
        }
        if (got < kBlockSize) break;
    }
    body.append("\r\n");
    return 1;
}

} // namespace mail
