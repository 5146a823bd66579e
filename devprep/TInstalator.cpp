/*
 * Holds an opened package and unpacks it through the platform ZIP extraction. ProgressRelay turns
 * the extractor's observer callbacks into OnProgress calls, and a failed extraction becomes one
 * OnMessage call.
 */
#include "devprep/TInstalator.h"

#include <cerrno>

namespace devprep {
namespace {

class ProgressRelay : public platform::ZipExtractObserver {
public:
    explicit ProgressRelay(TInstalator& sender) : m_sender(sender) {}
    void TotalSize(uint64_t bytes) override { m_total = bytes; }
    void NewFile(const std::string& name) override {
        m_file = name;
        Report();
    }
    void Progress(uint64_t bytes) override {
        // Bytes accumulate across members, so position is the running total for the whole package,
        // measured against TotalSize's total.
        m_done += bytes;
        Report();
    }

private:
    void Report() {
        if (m_sender.OnProgress)
            m_sender.OnProgress(m_sender, m_file, m_done, m_total);
    }

    TInstalator& m_sender;
    std::string m_file;
    uint64_t m_done = 0;
    uint64_t m_total = 0;
};

} // namespace

void TInstalator::SetZipName(const std::string& path) {
    auto file = platform::ZipArchiveFile::Open(path);
    // A path that fails to open leaves any earlier package and name unchanged.
    if (!file)
        return;
    m_zip = std::move(*file);
    m_zipName = path;
}

platform::Result<void> TInstalator::Unpack() {
    if (!m_zip)
        return platform::Error{ENOENT, "no package"};
    ProgressRelay progress(*this);
    auto unpacked = m_zip->Extract(m_destination, {}, &progress);
    if (!unpacked && OnMessage)
        OnMessage(*this, unpacked.error().code, unpacked.error().context);
    return unpacked;
}

} // namespace devprep
