#pragma once
// Entity references and their decoding.
//
// A table is an ordered list of {character, reference text, reference
// length}. DecodeEntitiesInPlace goes through a text and, at every
// position, tries the table's references in order; the first exact
// (case-sensitive) match is replaced by its character. Numeric character
// references are not in the standard table and stay as they are. A table
// never holds an empty reference, so decoding always moves forward.
//
// The names here are global, like the rest of the XML reader's.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct XmlEntity {
    char character;
    std::string reference;
    std::size_t length; // always reference.size()
};

class XmlEntityTable {
public:
    // The five predefined references, in this order: &amp; &quot; &apos; &lt; &gt;.
    // Built once, on first use, and shared by the whole process.
    static const XmlEntityTable& Standard();

    // Appends an entry; an empty reference is ignored.
    void Add(char character, std::string_view reference);

    const std::vector<XmlEntity>& entries() const { return m_entries; }

    // False when no reference begins with c (lets decoding skip plain text fast).
    bool MayStartReference(char c) const { return m_firstBytes[static_cast<unsigned char>(c)]; }

    // The first byte of [pos, end) that may start a reference, or end.
    const char* FindReferenceStart(const char* pos, const char* end) const;

private:
    std::vector<XmlEntity> m_entries;
    std::array<bool, 256> m_firstBytes{};
    int m_firstByteCount = 0;
    char m_firstByte = 0; // the only one when m_firstByteCount is 1
};

// Every replacement is one byte for a reference of at least one, so the
// result never outgrows what it reads.
void DecodeEntitiesInPlace(std::string& text, const XmlEntityTable& table);
