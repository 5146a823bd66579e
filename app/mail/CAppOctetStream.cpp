#include "app/mail/CAppOctetStream.h"

#include "app/mail/CBase64.h"
#include "app/mail/FileNameParameter.h"
#include "platform/MemoryAdvice.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace mail {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Room for the encoded lines of a file of size bytes and the lines that
// close the message after them, so a large attachment grows the body once
// instead of by doubling.
size_t EncodedSize(long size) {
    const size_t blocks = static_cast<size_t>(size) / CAppOctetStream::kBlockSize + 1;
    return blocks * (72 + 2) + 4096;
}

// Reads like fread but fills the whole buffer unless the file ends.
size_t ReadFull(std::FILE* file, unsigned char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t n = std::fread(buffer + got, 1, size - got, file);
        if (n == 0)
            break;
        got += n;
    }
    return got;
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
        body += "Content-Type: " + ContentTypeText() +
                (part.m_contentIsPath ? FileNameParameter("file", name) : "") + "\r\n";
        body += "Content-Transfer-Encoding: base64\r\n";
        body +=
            "Content-Disposition: attachment" + FileNameParameter("filename", name) + "\r\n\r\n";
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(part.m_content.c_str(), "rb"));
    if (!file)
        return 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0)
            body.reserve(body.size() + EncodedSize(size));
        std::rewind(file.get());
    }

    // The file is taken in 54-byte blocks until one comes short (an empty
    // one when the size is a multiple of 54); reading many blocks at once
    // only saves calls.
    constexpr size_t kBlocksPerRead = 1214;
    std::vector<unsigned char> buffer(kBlockSize * kBlocksPerRead);
    long total = 0;
    long reportedUnits = 0;
    // Compared on every line instead of dividing: the same reports.
    long nextReport = kProgressUnit;
    // The body's pages are asked for a stretch at a time just ahead of the
    // lines: one call instead of a fault per page, and a stretch that still
    // sits in the cache when its lines are written.
    constexpr size_t kPrepareStep = 1 << 20;
    size_t prepared = body.size();
    // The lines of one read are written straight into the body, grown once;
    // the progress reports follow, one check per line as before.
    const auto writeLines = [&](const unsigned char* data, size_t size, bool last) {
        const size_t full = size / kBlockSize;
        const size_t rest = size - full * kBlockSize;
        const size_t lines = full + (last ? 1 : 0);
        const size_t old = body.size();
        const size_t grown = old + full * (CBase64::EncodedLength(kBlockSize) + 2) +
                             (last ? CBase64::EncodedLength(rest) + 2 : 0);
        for (; prepared < grown && prepared < body.capacity(); prepared += kPrepareStep)
            platform::PrepareForWriting(body.data() + prepared,
                                        std::min(kPrepareStep, body.capacity() - prepared));
        body.resize(grown);
        char* out = CBase64::EncodeLinesTo(data, full, kBlockSize, body.data() + old);
        if (last) {
            out = CBase64::EncodeTo(data + full * kBlockSize, rest, out);
            *out++ = '\r';
            *out++ = '\n';
        }
        for (size_t line = 0; line < lines; ++line) {
            total += static_cast<long>(line < full ? kBlockSize : rest);
            if (total >= nextReport) {
                reportedUnits = total / kProgressUnit;
                nextReport = (reportedUnits + 1) * kProgressUnit;
                message.ReportProgress(static_cast<int>(10 * reportedUnits), 0);
            }
        }
    };
    while (true) {
        const size_t got = ReadFull(file.get(), buffer.data(), buffer.size());
        const bool last = got < buffer.size();
        writeLines(buffer.data(), got, last);
        if (last)
            break;
    }
    body.append("\r\n");
    return 1;
}

} // namespace mail
