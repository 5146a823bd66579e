#pragma once
// The recursive reader behind XmlNode::ParseElement: one instance per parse,
// holding the end of the text and the options record. Parse fills one node
// and calls itself once per nesting level, never deeper than kXmlMaxDepth.

#include "app/xml/XmlNode.h"
#include "app/xml/XmlParseOptions.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class XmlElementParser {
public:
    XmlElementParser(std::string_view text, XmlParseOptions& options);

    // Fills node from the first element at or after pos; depth is the
    // node's nesting level (1 for the root). Returns as ParseElement does.
    const char* Parse(XmlNode& node, const char* pos, int depth);

private:
    struct Leading {
        const char* pos;
        bool consumed; // something was skipped or attached
        bool attached; // a comment/CDATA went to the node's parent: stop here
    };
    Leading ConsumeOtherNodes(XmlNode& node, const char* pos, int depth);
    // Reads the attributes into m_attributes and hands them to node.
    const char* ParseAttributes(XmlNode& node, const char* pos);
    const char* ScanAttributes(XmlNode& node, const char* pos);
    // Everything after the start tag's ">"; children go onto m_children.
    const char* ParseContent(XmlNode& node, const char* pos, int depth);
    // Moves the children gathered since mark into node.
    void AdoptChildren(XmlNode& node, std::size_t mark);
    const char* TakeText(XmlNode& node, const char* pos);
    // At "</": returns the position after the end tag when it closes node,
    // continues (with force-parse) at the position after a foreign end tag,
    // or returns null after recording the error. closed tells which.
    const char* ParseEndTag(XmlNode& node, const char* pos, bool& closed);

    const char* m_end;
    XmlParseOptions& m_options;
    // Children and attributes wait here until their element is read, so that
    // each node gets them in one allocation of the exact size. m_children is
    // a stack with one run per open element (innermost last).
    std::vector<std::unique_ptr<XmlNode>> m_children;
    std::vector<std::unique_ptr<XmlAttribute>> m_attributes;
};
