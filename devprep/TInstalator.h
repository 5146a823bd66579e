#pragma once
// The installer component: unpacks the application package into a folder,
// telling its owner the file being unpacked and the bytes done out of the
// total. The unpacking is the project's safe extraction
// (platform/ZipExtraction.h): members never leave Destination, no link is
// followed, a damaged member stops the unpacking without leaving the file
// it was writing half-written.
//
// ZipName is taken only when the file exists; the file is then held open,
// so what is unpacked is the file that was named, even if the name is
// replaced later. Without a package Unpack does nothing and says so.

#include "platform/Result.h"
#include "platform/ZipExtraction.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace devprep {

class TInstalator;

// (Sender, filename, position, max): the member being unpacked, the bytes
// unpacked so far and the total to unpack.
using TProgressInstall = std::function<void(TInstalator& sender, const std::string& filename,
                                            uint64_t position, uint64_t max)>;
// A message of the ZIP step that carries a non-zero error code.
using TZipMessage = std::function<void(TInstalator& sender, int code, const std::string& text)>;

class TInstalator {
public:
    TInstalator() = default;
    TInstalator(const TInstalator&) = delete;
    TInstalator& operator=(const TInstalator&) = delete;

    // Ignored (ZipName stays empty) when the file cannot be opened.
    void SetZipName(const std::string& path);
    const std::string& ZipName() const { return m_zipName; }
    bool HasPackage() const { return m_zip.has_value(); }

    void SetDestination(std::string folder) { m_destination = std::move(folder); }
    const std::string& Destination() const { return m_destination; }

    TProgressInstall OnProgress;
    TZipMessage OnMessage;

    // Every member into Destination, recreating the stored folders and
    // overwriting existing files. Fails without a package (ENOENT) and when
    // the ZIP step fails; that failure has gone to OnMessage first.
    platform::Result<void> Unpack();

private:
    std::string m_zipName;
    std::string m_destination;
    std::optional<platform::ZipArchiveFile> m_zip;
};

} // namespace devprep
