// Fuzz entry for the XML reader. Each input is parsed with the default
// options and with every option flipped, and the result is checked: the
// returned position and the error position lie inside the text, an error
// always comes with a null result, the tree's parent links are right, it is
// no deeper than the depth limit allows, and parsing the same text again
// into the same node gives the same tree.

#include "app/xml/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "xml fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

// Walks the tree without recursion, checks its links, and returns a
// printable outline used to compare two parses.
std::string CheckTree(const XmlNode& root, std::size_t textSize) {
    std::string outline;
    std::vector<std::pair<const XmlNode*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        Require(depth <= kXmlMaxDepth + 1, "tree deeper than the limit");
        // "#COMMENT" and "#CDATA" are ours; every other name is cut from the text.
        Require(node->kind != kXmlElementKind || node->name.size() <= textSize,
                "name longer than the text");
        Require(node->value.size() <= textSize, "value longer than the text");
        outline += std::to_string(node->kind) + '<' + node->name + '>' + node->value + '\n';
        for (const auto& attribute : node->attributes) {
            Require(attribute->parent == node, "attribute parent");
            Require(attribute->value.size() <= textSize, "attribute value longer than the text");
            outline += ' ' + attribute->name + '=' + attribute->value + '\n';
        }
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            Require((*it)->parent == node, "child parent");
            Require(!(*it)->name.empty(), "unfilled child kept");
            pending.emplace_back(it->get(), depth + 1);
        }
    }
    return outline;
}

void ParseAndCheck(std::string_view text, XmlParseOptions options) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    XmlNode root;
    XmlParseOptions first = options;
    const char* result = root.ParseElement(text, first);
    Require(result == nullptr || (result >= begin && result <= end), "result outside the text");
    if (first.errorOccurred) {
        Require(result == nullptr, "error with a result");
        Require(first.errorCode >= kXmlErrorNotClosed && first.errorCode <= kXmlErrorTooDeep,
                "unknown error code");
        Require(first.errorPosition >= begin && first.errorPosition <= end,
                "error position outside the text");
        Require(!first.errorText.empty(), "error without text");
    }
    const std::string outline = CheckTree(root, text.size());

    XmlParseOptions second = options;
    const char* again = root.ParseElement(text, second);
    Require(again == result, "second parse ends elsewhere");
    Require(second.errorCode == first.errorCode, "second parse fails differently");
    Require(CheckTree(root, text.size()) == outline, "second parse gives another tree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ParseAndCheck(text, XmlParseOptions{});

    static const XmlEntityTable odd = [] {
        XmlEntityTable table;
        table.Add('x', "&");
        table.Add('y', "<");
        table.Add('z', "\\");
        return table;
    }();
    XmlParseOptions flipped;
    flipped.trimValues = true;
    flipped.forceParse = true;
    flipped.escapeCharacter = 0;
    flipped.entityTable = &odd;
    ParseAndCheck(text, flipped);

    flipped.escapeCharacter = '&';
    flipped.decodeEntities = false;
    ParseAndCheck(text, flipped);
    return 0;
}
