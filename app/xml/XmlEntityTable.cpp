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
    std::string out(text);
    DecodeEntitiesInPlace(out, table);
    return out;
}

void DecodeEntitiesInPlace(std::string& text, const XmlEntityTable& table) {
    char* data = text.data();
    const std::size_t size = text.size();
    std::size_t read = 0;
    while (read < size && !table.MayStartReference(data[read]))
        ++read;
    // Writing never overtakes reading, so a match always sees the original
    // bytes ahead of it.
    std::size_t write = read;
    while (read < size) {
        bool replaced = false;
        if (table.MayStartReference(data[read])) {
            const std::string_view rest(data + read, size - read);
            for (const XmlEntity& entity : table.entries()) {
                if (rest.starts_with(entity.reference)) {
                    data[write++] = entity.character;
                    read += entity.length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            data[write++] = data[read++];
    }
    text.resize(write);
}
