#pragma once
// A one-line outline of a parsed tree for comparing with expected results:
//   name[attr="value" ...]="value"{child,child}
// (attributes, value and children only when present).

#include "app/xml/XmlNode.h"

#include <string>

inline std::string Outline(const XmlNode& node) {
    std::string out = node.name;
    if (!node.attributes.empty()) {
        out += '[';
        for (std::size_t i = 0; i < node.attributes.size(); ++i) {
            if (i)
                out += ' ';
            out += node.attributes[i]->name + "=\"" + node.attributes[i]->value + '"';
        }
        out += ']';
    }
    if (!node.value.empty())
        out += "=\"" + node.value + '"';
    if (!node.children.empty()) {
        out += '{';
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i)
                out += ',';
            out += Outline(*node.children[i]);
        }
        out += '}';
    }
    return out;
}
