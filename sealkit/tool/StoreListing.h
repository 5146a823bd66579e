#pragma once
// Reads the store summary that storetoXML writes (ISO-8859-1, escaped) into
// one record per certificate, texts in UTF-8.

#include <string>
#include <vector>

namespace sealkit::tool {

struct ListedCertificate {
    std::string index;
    bool qualified = false;
    std::string name;
    std::string nif;
    std::string representedNif;
};

std::vector<ListedCertificate> ParseStoreSummary(const std::string& latin1Xml);

} // namespace sealkit::tool
