// How a parse walks the text: every step takes a position and returns one
// that is further on (or null to stop), never beyond m_end. Each node gets
// at most one text run as its value: the first run that is not all white
// space; later runs are skipped by the next search for "<". Only Parse and
// ParseContent recurse, one call of each per nesting level, and the level is
// checked against kXmlMaxDepth before an element is read. A node's children
// and attributes are gathered on the parser's stacks and handed to it when
// its element ends, whether the parse goes on or fails there.

#include "app/xml/XmlElementParser.h"

#include "app/xml/XmlText.h"

#include <memory>
#include <string>
#include <utility>

using namespace xmltext;

namespace {

struct Section {
    std::string_view open;
    std::string_view close;
    const char* name;
    int kind;
};

const Section kSections[] = {
    {"<!--", "-->", "#COMMENT", kXmlCommentKind},
    {"<![CDATA[", "]]>", "#CDATA", kXmlCDataKind},
};

constexpr ByteSet kNameStops(" />\t\r\n");
// Only the space character ends an attribute name, as it always has.
constexpr ByteSet kAttributeNameStops(" =");

} // namespace

XmlElementParser::XmlElementParser(std::string_view text, XmlParseOptions& options)
    : m_end(text.data() + text.size()), m_options(options) {}

const char* XmlElementParser::Parse(XmlNode& node, const char* pos, int depth) {
    if (!node.children.empty() || !node.attributes.empty())
        node.Clear();
    node.name.clear();
    node.value.clear();

    // Find the element's "<", passing over processing instructions, and
    // comments and CDATA sections before the root. Text between them is
    // ignored like text before the first "<".
    const char* open = nullptr;
    for (;;) {
        open = Find(pos, m_end, '<');
        if (open == nullptr)
            return nullptr;
        if (StartsWith(open, m_end, "</"))
            return open;
        // Only "<?" and "<!" open something other than an element.
        if (open + 1 == m_end || (open[1] != '?' && open[1] != '!'))
            break;
        const Leading leading = ConsumeOtherNodes(node, open, depth);
        if (leading.attached)
            return leading.pos;
        if (!leading.consumed)
            break;
        pos = leading.pos;
    }

    if (depth > kXmlMaxDepth) {
        m_options.RecordError(kXmlErrorTooDeep, open,
                              "Elements nested deeper than " + std::to_string(kXmlMaxDepth) +
                                  " levels.");
        return nullptr;
    }

    const char* nameEnd = FindAny(open + 1, m_end, kNameStops);
    node.name.assign(open + 1, nameEnd);

    pos = ParseAttributes(node, nameEnd);
    if (pos == nullptr)
        return nullptr;

    if (*pos == '/') {
        if (StartsWith(pos, m_end, "/>"))
            return pos + 2;
        m_options.RecordError(kXmlErrorNotClosed, pos + 1, "Element must be closed.");
        return nullptr;
    }

    const std::size_t mark = m_children.size();
    pos = ParseContent(node, pos + 1, depth);
    AdoptChildren(node, mark);
    return pos;
}

const char* XmlElementParser::ParseContent(XmlNode& node, const char* pos, int depth) {
    pos = TakeText(node, pos); // after ">"; the value was cleared by Parse
    bool valueEmpty = IsEmptyValue(node.value);
    // A child left unfilled (a comment went to node instead) is filled anew
    // by the next Parse, which resets everything but parent and kind.
    std::unique_ptr<XmlNode> spare;

    while (pos < m_end) {
        // An end tag next would leave a child unfilled: no child is made
        // for it (what Parse would return for it, without the allocation).
        const char* next = Find(pos, m_end, '<');
        if (next == nullptr)
            return nullptr;
        if (!StartsWith(next, m_end, "</")) {
            // Every member of a node has its initializer: nothing to zero first.
            auto child = spare ? std::move(spare) : std::make_unique_for_overwrite<XmlNode>();
            child->parent = &node;
            child->kind = node.kind;
            next = Parse(*child, next, depth + 1); // nothing but text before next
            if (!child->name.empty())
                m_children.push_back(std::move(child));
            else
                spare = std::move(child);
            if (next == nullptr)
                return nullptr;
        }
        pos = next;

        if (StartsWith(pos, m_end, "</")) {
            bool closed = false;
            pos = ParseEndTag(node, pos, closed);
            if (pos == nullptr || closed)
                return pos;
        } else if (valueEmpty && pos < m_end && *pos != '<') {
            pos = TakeText(node, pos);
            valueEmpty = IsEmptyValue(node.value);
        }
    }
    // The text ended inside the element: accepted as it stands.
    return pos;
}

void XmlElementParser::AdoptChildren(XmlNode& node, std::size_t mark) {
    if (mark == m_children.size())
        return;
    if (mark == 0 && node.children.empty()) {
        node.children.swap(m_children); // the root: take the whole stack
        return;
    }
    const auto first = m_children.begin() + static_cast<std::ptrdiff_t>(mark);
    node.children.reserve(node.children.size() + (m_children.size() - mark));
    node.children.insert(node.children.end(), std::make_move_iterator(first),
                         std::make_move_iterator(m_children.end()));
    m_children.erase(first, m_children.end());
}

XmlElementParser::Leading XmlElementParser::ConsumeOtherNodes(XmlNode& node, const char* pos,
                                                              int depth) {
    bool consumedAny = false;
    for (;;) {
        bool consumed = false;
        pos = SkipSpace(pos, m_end);
        if (StartsWith(pos, m_end, "<?")) {
            const char* close = Find(pos + 2, m_end, "?>");
            pos = close ? close + 2 : m_end;
            consumed = true;
        }
        for (const Section& section : kSections) {
            pos = SkipSpace(pos, m_end);
            if (!StartsWith(pos, m_end, section.open))
                continue;
            // An unterminated section runs to the end of the text.
            const char* body = pos + section.open.size();
            const char* close = Find(body, m_end, section.close);
            const char* bodyEnd = close ? close : m_end;
            pos = close ? close + section.close.size() : m_end;
            if (node.parent != nullptr) {
                auto other = std::make_unique_for_overwrite<XmlNode>();
                other->name = section.name;
                other->kind = section.kind;
                other->value.assign(body, bodyEnd);
                other->parent = node.parent;
                // Below the root the parent is the element being read, whose
                // children are still gathered on the stack.
                if (depth > 1)
                    m_children.push_back(std::move(other));
                else
                    node.parent->children.push_back(std::move(other));
                return {pos, true, true};
            }
            consumed = true;
        }
        if (!consumed)
            return {pos, consumedAny, false};
        consumedAny = true;
    }
}

const char* XmlElementParser::ParseAttributes(XmlNode& node, const char* pos) {
    pos = ScanAttributes(node, pos);
    if (!m_attributes.empty()) {
        node.attributes.reserve(node.attributes.size() + m_attributes.size());
        for (auto& attribute : m_attributes)
            node.attributes.push_back(std::move(attribute));
        m_attributes.clear();
    }
    return pos;
}

const char* XmlElementParser::ScanAttributes(XmlNode& node, const char* pos) {
    for (;;) {
        pos = SkipSpace(pos, m_end);
        if (pos == m_end)
            return nullptr;
        if (*pos == '>' || *pos == '/')
            return pos;

        const char* nameEnd = FindAny(pos, m_end, kAttributeNameStops);
        if (nameEnd == m_end) {
            m_options.RecordError(kXmlErrorAttribute, pos,
                                  "<" + node.name + "> attribute has error ");
            return nullptr;
        }
        auto attribute = std::make_unique_for_overwrite<XmlAttribute>();
        attribute->name.assign(pos, nameEnd);
        attribute->parent = &node;
        XmlAttribute& added = *attribute;
        m_attributes.push_back(std::move(attribute));

        pos = SkipSpace(nameEnd, m_end);
        if (pos == m_end || *pos != '=')
            continue; // no value
        pos = SkipSpace(pos + 1, m_end);

        if (pos < m_end && (*pos == '"' || *pos == '\'')) {
            const char quote = *pos;
            const char* begin = pos + 1;
            const char* close = ScanProtected(begin, m_end, quote);
            CopyValue(begin, close, m_options, added.value);
            pos = close < m_end ? close + 1 : m_end;
        } else {
            const char* stop = ScanProtected(pos, m_end, " >");
            CopyValue(pos, stop, m_options, added.value);
            pos = stop;
        }
    }
}

const char* XmlElementParser::TakeText(XmlNode& node, const char* pos) {
    const char* stop = ScanProtected(pos, m_end, '<');
    CopyValue(pos, stop, m_options, node.value);
    return stop;
}

const char* XmlElementParser::ParseEndTag(XmlNode& node, const char* pos, bool& closed) {
    const char* nameBegin = SkipSpace(pos + 2, m_end);
    const char* nameEnd = nameBegin;
    while (nameEnd < m_end && !IsSpace(*nameEnd) && *nameEnd != '>')
        ++nameEnd;
    if (nameEnd == m_end) {
        m_options.RecordError(kXmlErrorNoEndTag, nameBegin,
                              "it must be closed with </" + node.name + ">");
        return nullptr;
    }
    // Step over the ">" also when white space comes before it ("</a >"),
    // so that it is not taken for text of the enclosing element.
    const char* after = nameEnd + 1;
    if (*nameEnd != '>') {
        const char* close = SkipSpace(after, m_end);
        if (close < m_end && *close == '>')
            after = close + 1;
    }

    const std::string_view endName(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    if (endName == node.name) {
        closed = true;
        return after;
    }
    if (!m_options.forceParse) {
        m_options.RecordError(kXmlErrorWronglyNested, after,
                              "'<" + node.name + "> ... </" + std::string(endName) +
                                  ">' is not wel-formed.");
        return nullptr;
    }
    closed = false;
    return after;
}
