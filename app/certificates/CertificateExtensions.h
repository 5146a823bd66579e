#pragma once
// Whether a certificate carries an extension (by its dotted number), for
// the list texts and the details' button states alike.

#include "bridge/Owned.h"
#include "bridge/certificate/X509Certificate.h"

#include <string_view>

inline bool HasExtension(bridge::Certificate::X509Certificate& certificate,
                         std::u16string_view oid) {
    return bridge::OwnedWide(certificate.getExtensionForOIDAsString(oid)) != nullptr;
}
