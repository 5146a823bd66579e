#pragma once
// A small, tolerant XML reader for short documents held in memory.
//
// An XmlNode is one node of a tree: an element (kind 0), a comment (kind 2,
// name "#COMMENT") or a CDATA section (kind 3, name "#CDATA"). A node owns
// its children and attributes; both keep document order and duplicate
// attribute names are allowed. Nodes are neither copied nor moved, since
// children point at their parent.
//
// ParseElement reads one element, with everything inside it, from text and
// returns a pointer into text just after it (the end of the text when the
// text ends first: a missing end tag at the end is accepted), a pointer to
// the "<" of an end tag that comes before any element, or null on failure;
// the options record says why (a document without "<" fails without an
// error). The text ends at text.data() + text.size() and is never read past
// that, nor copied. The partial tree of a failed parse stays in place.
//
// Bytes are the locale's 8-bit texts (UTF-8 here): every delimiter is ASCII,
// so searching bytes never splits a character. White space is the C
// locale's isspace set (blank, tab, line feed, vertical tab, form feed,
// carriage return).
//
// Processing instructions are skipped. A comment or CDATA section before an
// element becomes a child of the element being filled; before the root it is
// skipped. There is no serializer.
//
// Elements nest at most kXmlMaxDepth deep; a deeper element fails the parse
// with kXmlErrorTooDeep, so no input can exhaust the stack.
//
// The reader's names are global, like the application's own classes; its
// private helpers live in the namespace xmltext.

#include "app/xml/XmlAttribute.h"
#include "app/xml/XmlParseOptions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kXmlElementKind = 0;
constexpr int kXmlCommentKind = 2;
constexpr int kXmlCDataKind = 3;

struct XmlNode {
    XmlNode() = default;
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    std::string name;  // empty for a node that was not filled
    std::string value; // first text run, or the raw text of a comment/CDATA
    XmlNode* parent = nullptr;
    std::vector<std::unique_ptr<XmlNode>> children;
    std::vector<std::unique_ptr<XmlAttribute>> attributes;
    int kind = kXmlElementKind;

    // Replaces this node's name, value, children and attributes by those of
    // the first element of text. See the contract above.
    const char* ParseElement(std::string_view text, XmlParseOptions& options);

    // The first attribute named exactly name (case-sensitive), or null.
    XmlAttribute* FindAttribute(std::string_view name);
    const XmlAttribute* FindAttribute(std::string_view name) const;

    // Deletes all children (with their subtrees) and attributes; name and
    // value stay. Works without recursion, so any depth of tree is safe.
    void Clear();
};
