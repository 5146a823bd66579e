#pragma once
// Options of one parse and the record of its first error.
//
// The parser never throws: a failed parse returns null and this record holds
// the first error's code, position (a pointer into the parsed text) and
// text. Once errorOccurred is set, later errors leave the record unchanged,
// so a record reused for several parses keeps the first error of all of
// them until the caller resets it.

#include "app/xml/XmlEntityTable.h"

#include <string>

// Error codes.
constexpr int kXmlErrorNotClosed = 1;     // "/" in a start tag not followed by ">"
constexpr int kXmlErrorNoEndTag = 2;      // end tag without a closing ">"
constexpr int kXmlErrorWronglyNested = 3; // end tag names another element
constexpr int kXmlErrorAttribute = 4;     // attribute name without " " or "=" after it
constexpr int kXmlErrorTooDeep = 5;       // elements nested deeper than kXmlMaxDepth

// Elements nest at most this deep (the root is level 1). The parser recurses
// once per level, so this bounds its stack whatever the input.
constexpr int kXmlMaxDepth = 256;

struct XmlParseOptions {
    bool trimValues = false;    // strip white space at both ends of values
    bool decodeEntities = true; // replace entity references in values
    const XmlEntityTable* entityTable = &XmlEntityTable::Standard(); // null: no decoding
    char escapeCharacter = '\\';                                     // 0 disables escaping
    bool forceParse = false; // go on after an end tag that does not match

    bool errorOccurred = false;
    const char* errorPosition = nullptr;
    int errorCode = 0;
    std::string errorText;

    // Keeps only the first error.
    void RecordError(int code, const char* position, std::string text);
};
