#pragma once
// The store summary of storetoXML: one ISO-8859-1 line listing each chain
// of the local store (index, qualified flag, name fields), and beside it one
// side file per chain with the chain's own XML (summary path + index).

#include <string>

namespace sealkit {

// Writes the side files and returns the summary text; an empty store gives
// just the header and the closing tag.
std::string BuildStoreSummary(const std::string& xmlPath);

} // namespace sealkit
