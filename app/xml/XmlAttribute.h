#pragma once
// One attribute of an element: its name and decoded value, and the element
// that owns it (not owned by the attribute).

#include <string>

struct XmlNode;

struct XmlAttribute {
    std::string name;
    std::string value;
    XmlNode* parent = nullptr;
};
