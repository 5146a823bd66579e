#include "app/xml/XmlEntityTable.h"

const XmlEntityTable& XmlEntityTable::Standard() {
    static const XmlEntityTable table = [] {
        XmlEntityTable t;
        t.Add('&', "&amp;");
        t.Add('"', "&quot;");
        t.Add('\'', "&apos;");
        t.Add('<', "&lt;");
        t.Add('>', "&gt;");
        return t;
    }();
    return table;
}

void XmlEntityTable::Add(char character, std::string_view reference) {
    if (reference.empty())
        return;
    m_entries.push_back(XmlEntity{character, std::string(reference), reference.size()});
    m_firstBytes[static_cast<unsigned char>(reference.front())] = true;
}

std::string DecodeEntities(std::string_view text, const XmlEntityTable& table) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (table.MayStartReference(text[i])) {
            const std::string_view rest = text.substr(i);
            for (const XmlEntity& entity : table.entries()) {
                if (rest.starts_with(entity.reference)) {
                    out += entity.character;
                    i += entity.length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}
