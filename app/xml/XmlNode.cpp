#include "app/xml/XmlNode.h"

#include "app/xml/XmlElementParser.h"

#include <utility>

XmlNode::~XmlNode() {
    Clear();
}

const char* XmlNode::ParseElement(std::string_view text, XmlParseOptions& options) {
    XmlElementParser parser(text, options);
    return parser.Parse(*this, text.data(), 1);
}

XmlAttribute* XmlNode::FindAttribute(std::string_view wanted) {
    for (auto& attribute : attributes) {
        if (attribute->name == wanted)
            return attribute.get();
    }
    return nullptr;
}

const XmlAttribute* XmlNode::FindAttribute(std::string_view wanted) const {
    return const_cast<XmlNode*>(this)->FindAttribute(wanted);
}

void XmlNode::Clear() {
    attributes.clear();
    // Detach subtrees onto a work list and free them one node at a time, so
    // that a deep tree cannot exhaust the stack through nested destructors.
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}
