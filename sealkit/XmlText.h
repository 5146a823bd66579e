#pragma once
// Values written into the store summary. The summary is ISO-8859-1 text on
// one line, so a value is escaped for element content and attributes (& < >
// " '), line breaks and tabs become character references, characters
// beyond Latin-1 become numeric references (instead of a lossy '?'), and
// the few characters XML cannot carry at all become '?'. A certificate's
// subject therefore cannot change the document's structure.

#include <string>
#include <string_view>

namespace sealkit {

std::string XmlEscapeLatin1(std::u16string_view value);

} // namespace sealkit
