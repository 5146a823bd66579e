/*
 * Builds the process-wide standard entity table and decodes references in place. Add records which
 * bytes begin a reference, and FindReferenceStart uses that record to choose between one memchr, a
 * byte-by-byte scan, or returning end at once. DecodeEntitiesInPlace alternates between trying
 * entries at such a byte and moving the plain run after it down over the space freed by earlier
 * replacements.
 */
#include "app/xml/XmlEntityTable.h"

#include <cstring>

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
    bool& first = m_firstBytes[static_cast<unsigned char>(reference.front())];
    if (!first) {
        first = true;
        ++m_firstByteCount;
        m_firstByte = reference.front();
    }
}

const char* XmlEntityTable::FindReferenceStart(const char* pos, const char* end) const {
    // The standard table starts every reference with "&": one memchr.
    if (m_firstByteCount == 1) {
        const void* found = std::memchr(pos, m_firstByte, static_cast<std::size_t>(end - pos));
        return found ? static_cast<const char*>(found) : end;
    }
    if (m_firstByteCount == 0)
        return end;
    while (pos < end && !MayStartReference(*pos))
        ++pos;
    return pos;
}

void DecodeEntitiesInPlace(std::string& text, const XmlEntityTable& table) {
    char* const data = text.data();
    const char* const end = data + text.size();
    const char* read = table.FindReferenceStart(data, end);
    if (read == end)
        return;
    // Writing never overtakes reading, so a match always sees the original
    // bytes ahead of it.
    char* write = data + (read - data);
    while (read < end) {
        // Here read is at a byte that may start a reference.
        const auto left = static_cast<std::size_t>(end - read);
        const XmlEntity* match = nullptr;
        for (const XmlEntity& entity : table.entries()) {
            // The length test keeps the compare inside the text: with only "&am" left, "&amp;" (5
            // > 3) is not tried. Checking the last byte first rejects most entries before memcmp.
            if (entity.length <= left && read[entity.length - 1] == entity.reference.back() &&
                std::memcmp(read, entity.reference.data(), entity.length) == 0) {
                match = &entity;
                break;
            }
        }
        const char* plainFrom = read;
        if (match != nullptr) {
            *write++ = match->character;
            plainFrom += match->length;
        } else {
            *write++ = *plainFrom++;
        }
        // Copy the plain run up to the next possible reference.
        read = table.FindReferenceStart(plainFrom, end);
        const auto plain = static_cast<std::size_t>(read - plainFrom);
        // write equals plainFrom until the first replacement, so nothing has to move. After one,
        // the ranges can overlap, so memmove is used rather than memcpy.
        if (write != plainFrom)
            std::memmove(write, plainFrom, plain);
        write += plain;
    }
    // For "a&lt;b", write ends 3 bytes in, and the text becomes "a<b".
    text.resize(static_cast<std::size_t>(write - data));
}
