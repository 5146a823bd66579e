/*
 * Writes renewal documents into a private scratch folder that is made at the first Write or PathOf
 * and lasts as long as this object.
 */
#include "app/certificates/RenewalDocuments.h"

bool RenewalDocuments::Ready() {
    // A failed creation leaves no folder, so the next call tries again.
    if (!m_folder) {
        auto made = PrivateScratchFolder::Create(kFolderPrefix);
        if (made)
            m_folder.emplace(std::move(*made));
    }
    return m_folder.has_value();
}

std::string RenewalDocuments::Write(std::string_view name, std::string_view bytes) {
    if (!Ready())
        return {};
    auto written = m_folder->Write(name, bytes);
    return written ? *written : std::string();
}

std::string RenewalDocuments::PathOf(std::string_view name) {
    return Ready() ? m_folder->File(name) : std::string();
}
