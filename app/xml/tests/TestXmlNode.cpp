/*
 * Tests XmlNode parsing against a table of documents, each with its option flags, expected
 * outline, returned position and recorded error. It then checks comment and CDATA nodes, attribute
 * lookup, first-error recording, reparsing into a used node, the nesting limit, freeing of deep
 * trees and Clear. Check drives each table row: it builds options from the flags, parses into a
 * fresh node, and compares every field of the row with the node and the options.
 */
#include "app/xml/XmlNode.h"

#include "app/xml/tests/XmlOutline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sentinels for Case::result; real results are offsets of zero or more, so these negative values
// cannot clash with one.
constexpr long kNull = -1; // ParseElement gave null
constexpr long kEnd = -2;  // ParseElement gave the end of the text

enum Flags : unsigned { kNone = 0, kForce = 1, kTrim = 2, kNoEscape = 4, kNoDecode = 8 };

// One table row. The expected outlines write an element as its name, its attributes in square
// brackets, its value after "=", and its children in braces, separated by commas.
struct Case {
    const char* name;
    std::string doc;
    unsigned flags;
    std::string outline;
    long result;   // offset into doc, kNull or kEnd
    // errorText is compared even when the code is 0, so a row without an error also requires
    // errorText to stay empty.
    int errorCode; // 0: no error recorded
    std::string errorText;
    // Offset into doc of options.errorPosition; when errorCode is 0 it is ignored and the position
    // must stay null.
    long errorOffset; // where the error was found
};

// Starts from the defaults and flips one option per set bit; kNoEscape sets the escape character
// to 0, which turns escaping off.
XmlParseOptions OptionsFor(unsigned flags) {
    XmlParseOptions options;
    options.forceParse = flags & kForce;
    options.trimValues = flags & kTrim;
    if (flags & kNoEscape)
        options.escapeCharacter = 0;
    if (flags & kNoDecode)
        options.decodeEntities = false;
    return options;
}

void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    XmlNode root;
    XmlParseOptions options = OptionsFor(c.flags);
    const char* result = root.ParseElement(c.doc, options);

    const char* begin = c.doc.data();
    // The result is matched against null, the end of doc, or doc plus an offset, so a row can say
    // exactly where parsing stopped.
    if (c.result == kNull)
        EXPECT_EQ(result, nullptr);
    else if (c.result == kEnd)
        EXPECT_EQ(result, begin + c.doc.size());
    else
        EXPECT_EQ(result, begin + c.result);

    EXPECT_EQ(Outline(root), c.outline);
    EXPECT_EQ(options.errorOccurred, c.errorCode != 0);
    EXPECT_EQ(options.errorCode, c.errorCode);
    EXPECT_EQ(options.errorText, c.errorText);
    if (c.errorCode != 0)
        EXPECT_EQ(options.errorPosition, begin + c.errorOffset);
    else
        EXPECT_EQ(options.errorPosition, nullptr);
}

} // namespace

TEST(XmlNode, ParsesDocuments) {
    // Returned positions traced: "end tag of root after children" gives 34, the byte after "</a>"
    // and before the trailing newline; "text around the root ignored" gives 13, just after "</a>";
    // "end tag first" gives offset 0 with an empty outline and no error. Rows with kNull and error
    // code 0 fail without recording anything.
    const Case cases[] = {
        {"two quoted attributes then end of text", R"(<root a="1" b='2'>)", kNone,
         R"(root[a="1" b="2"])", kEnd, 0, "", 0},
        {"escaped quote, entity, numeric reference",
         R"(<r v="say \"hi\"" w="salt &amp; pepper" n="&#65;"/>)", kNone,
         R"(r[v="say "hi"" w="salt & pepper" n="&#65;"])", kEnd, 0, "", 0},
        {"value one, empty child, text two dropped", "<a>one<b/>two</a>", kNone, R"(a="one"{b})",
         kEnd, 0, "", 0},
        {"mismatched end tag", "<a><b>x</c></a>", kNone, R"(a{b="x"})", kNull, 3,
         "'<b> ... </c>' is not wel-formed.", 11},
        {"mismatched end tag with force-parse", "<a><b>x</c><d/></b></a>", kForce, R"(a{b="x"{d}})",
         kEnd, 0, "", 0},
        {"slash blank in start tag", "<a / >", kNone, "a", kNull, 1, "Element must be closed.", 4},
        {"slash at end of text", "<a/", kNone, "a", kNull, 1, "Element must be closed.", 3},
        {"comments before root skipped, inside kept in order",
         "<!-- head --><?xml version=\"1.0\"?>\n<!--two--> <a>v<!--in--><b/><!--x--></a>", kNone,
         R"(a="v"{#COMMENT="in",b,#COMMENT="x"})", kEnd, 0, "", 0},
        {"CDATA kept raw", "<a><![CDATA[<b>&amp;\\</b>]]></a>", kNone,
         R"(a{#CDATA="<b>&amp;\</b>"})", kEnd, 0, "", 0},
        {"attribute without =", R"(<a flag other="1"/>)", kNone, R"(a[flag="" other="1"])", kEnd, 0,
         "", 0},
        {"unquoted values", "<a b=1 c=two>t</a>", kNone, R"(a[b="1" c="two"]="t")", kEnd, 0, "", 0},
        {"duplicate attribute names kept", R"(<a x="1" x="2"/>)", kNone, R"(a[x="1" x="2"])", kEnd,
         0, "", 0},
        {"unterminated comment before root", "<!-- never closed <a/>", kNone, "", kNull, 0, "", 0},
        {"unterminated comment inside", "<a><!-- open", kNone, R"(a{#COMMENT=" open"})", kEnd, 0,
         "", 0},
        // Found by fuzzing (tests/regressions/comment-name-longer-than-text.xml).
        {"unterminated empty comment inside", "<a><!--", kNone, "a{#COMMENT}", kEnd, 0, "", 0},
        {"unterminated CDATA inside", "<a><![CDATA[x<y", kNone, R"(a{#CDATA="x<y"})", kEnd, 0, "",
         0},
        {"unterminated processing instruction", "<?xml version=\"1.0\" <a/>", kNone, "", kNull, 0,
         "", 0},
        {"unterminated processing instruction inside", "<a><?pi <b/>", kNone, "a", kNull, 0, "", 0},
        {"processing instruction inside skipped", "<a><?pi x?> <b/></a>", kNone, "a{b}", kEnd, 0,
         "", 0},
        {"unterminated quoted value", R"(<a b="open>)", kNone, R"(a[b="open>"])", kNull, 0, "", 0},
        {"final backslash in text", "<a>text\\", kNone, R"(a="text")", kEnd, 0, "", 0},
        {"final backslash in value", "<a b=\"x\\", kNone, R"(a[b="x"])", kNull, 0, "", 0},
        {"end tag without >", "<a>text</a", kNone, R"(a="text")", kNull, 2,
         "it must be closed with </a>", 9},
        {"attribute name without blank or =", "<a b>text</a>", kNone, "a", kNull, 4,
         "<a> attribute has error ", 3},
        {"blank before > of end tag", "<r><a>1</a ></r>", kNone, R"(r{a="1"})", kEnd, 0, "", 0},
        {"end tag first", "</a><b/>", kNone, "", 0, 0, "", 0},
        {"no element at all", "just text", kNone, "", kNull, 0, "", 0},
        {"text around the root ignored", "junk <a>v</a> trailing", kNone, R"(a="v")", 13, 0, "", 0},
        {"blank value replaced by later text", "<a>\n  <b/>text</a>", kNone, R"(a="text"{b})", kEnd,
         0, "", 0},
        {"trim", "<a b=\"  x  \">  y  </a>", kTrim, R"(a[b="x"]="y")", kEnd, 0, "", 0},
        {"blank value with trim stays empty", "<a>  <b/>  </a>", kTrim, "a{b}", kEnd, 0, "", 0},
        {"no escaping", R"(<a b="x\\y">c\d</a>)", kNoEscape, R"(a[b="x\\y"]="c\d")", kEnd, 0, "",
         0},
        {"no decoding", "<a>&amp;</a>", kNoDecode, R"(a="&amp;")", kEnd, 0, "", 0},
        {"escape removed before decoding", R"(<a>&\amp;</a>)", kNone, R"(a="&")", kEnd, 0, "", 0},
        {"doubled backslash gives one", R"(<a>x\\y \\\"</a>)", kNone, R"(a="x\y \"")", kEnd, 0, "",
         0},
        {"escaped < stays in text", R"(<a>1 \< 2</a>)", kNone, R"(a="1 < 2")", kEnd, 0, "", 0},
        {"missing end tags at end of text", "<a><b>x<c/>", kNone, R"(a{b="x"{c}})", kEnd, 0, "", 0},
        {"end tag of root after children", "<a>\n <b k='v'>1</b>\n <c>2</c>\n</a>\n", kNone,
         "a=\"\n\"{b[k=\"v\"]=\"1\",c=\"2\"}", 34, 0, "", 0},
        {"empty text", "", kNone, "", kNull, 0, "", 0},
    };
    // Error offsets traced: "<a / >" reports 4, the blank after the slash; "<a/" reports 3, the
    // end of the text; "<a>text</a" reports 9, the name after "</"; "<a b>text</a>" reports 3, the
    // attribute name; "<a><b>x</c></a>" reports 11, the byte after "</c>".
    for (const Case& c : cases)
        Check(c);
}

// Comments and CDATA sections become children named "#COMMENT" and "#CDATA" with their own kinds,
// in document order among the elements, with parent links set at every level.
TEST(XmlNode, CommentAndCDataNodes) {
    XmlNode root;
    XmlParseOptions options;
    const std::string doc = "<a><!--c--><![CDATA[d]]><b><!--e--></b></a>";
    ASSERT_NE(root.ParseElement(doc, options), nullptr);
    ASSERT_EQ(root.children.size(), 3u);
    struct Expected {
        const XmlNode* node;
        const char* name;
        int kind;
        const XmlNode* parent;
    };
    // b is the third child because the comment and the CDATA node come before it.
    const XmlNode& b = *root.children[2];
    const Expected expected[] = {
        {root.children[0].get(), "#COMMENT", kXmlCommentKind, &root},
        {root.children[1].get(), "#CDATA", kXmlCDataKind, &root},
        {&b, "b", kXmlElementKind, &root},
        {b.children.at(0).get(), "#COMMENT", kXmlCommentKind, &b},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.node->name, e.name);
        EXPECT_EQ(e.node->kind, e.kind);
        EXPECT_EQ(e.node->parent, e.parent);
    }
}

// FindAttribute matches the whole name, case included, returns the first of duplicate names, and
// has a const overload that finds the same attribute.
TEST(XmlNode, FindAttributeIsExactAndFirst) {
    XmlNode root;
    XmlParseOptions options;
    ASSERT_NE(
        root.ParseElement(R"(<req exportable="1" Qualified="0" type="a" type="b"/>)", options),
        nullptr);
    ASSERT_NE(root.FindAttribute("type"), nullptr);
    EXPECT_EQ(root.FindAttribute("type")->value, "a");
    EXPECT_EQ(root.FindAttribute("type")->parent, &root);
    EXPECT_EQ(root.FindAttribute("exportable")->value, "1");
    EXPECT_EQ(root.FindAttribute("qualified"), nullptr);
    EXPECT_EQ(root.FindAttribute("export"), nullptr);
    const XmlNode& constRoot = root;
    EXPECT_EQ(constRoot.FindAttribute("Qualified")->value, "0");
}

// One options object serves both parses, so the second parse's nesting error is dropped and the
// position still points into first, at the blank after the slash.
TEST(XmlNode, OnlyFirstErrorIsRecorded) {
    XmlParseOptions options;
    const std::string first = "<a / >";
    const std::string second = "<a><b></c></a>";
    XmlNode one, two;
    EXPECT_EQ(one.ParseElement(first, options), nullptr);
    EXPECT_EQ(two.ParseElement(second, options), nullptr);
    EXPECT_EQ(options.errorCode, kXmlErrorNotClosed);
    EXPECT_EQ(options.errorPosition, first.data() + 4);
    EXPECT_EQ(options.errorText, "Element must be closed.");
}

// Nothing of the first parse survives the second: name, attribute, value and child are all
// replaced.
TEST(XmlNode, ReparseReplacesEverything) {
    XmlNode root;
    XmlParseOptions options;
    ASSERT_NE(root.ParseElement(R"(<old a="1">stale<x/></old>)", options), nullptr);
    ASSERT_NE(root.ParseElement("<new><y/></new>", options), nullptr);
    EXPECT_EQ(Outline(root), "new{y}");
}

// Each "<a>" is three bytes, so the tag one past the limit starts at offset 3 * kXmlMaxDepth, here
// 768, and that is where the error is recorded. Open documents at the limit still parse, since
// missing end tags at the end of the text are accepted.
TEST(XmlNode, NestingDepthIsBounded) {
    struct Case {
        const char* name;
        int depth;
        bool closed;
        bool ok;
    };
    const Case cases[] = {
        {"at the limit, closed", kXmlMaxDepth, true, true},
        {"at the limit, open", kXmlMaxDepth, false, true},
        {"one past the limit", kXmlMaxDepth + 1, true, false},
        {"a million levels", 1000000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string doc;
        for (int i = 0; i < c.depth; ++i)
            doc += "<a>";
        if (c.closed) {
            for (int i = 0; i < c.depth; ++i)
                doc += "</a>";
        }
        XmlNode root;
        XmlParseOptions options;
        const char* result = root.ParseElement(doc, options);
        if (c.ok) {
            EXPECT_EQ(result, doc.data() + doc.size());
            EXPECT_FALSE(options.errorOccurred);
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(options.errorCode, kXmlErrorTooDeep);
            EXPECT_EQ(options.errorPosition, doc.data() + 3 * kXmlMaxDepth);
        }
        // The kept tree never goes past the limit.
        int levels = 1;
        // Follows the first child down; a failed parse keeps the levels built before the error, so
        // even a million open tags leave exactly kXmlMaxDepth levels.
        for (const XmlNode* n = &root; !n->children.empty(); n = n->children[0].get())
            ++levels;
        EXPECT_EQ(levels, std::min(c.depth, kXmlMaxDepth));
    }
}

// The test passes only if root.reset() returns, so destroying 300000 levels must not need a stack
// frame per level.
TEST(XmlNode, DeepTreeIsFreedWithoutRecursion) {
    // Built by hand, far deeper than any parse can make it.
    auto root = std::make_unique<XmlNode>();
    XmlNode* last = root.get();
    for (int i = 0; i < 300000; ++i) {
        auto child = std::make_unique<XmlNode>();
        child->parent = last;
        last->children.push_back(std::move(child));
        last = last->children.back().get();
    }
    root.reset();
    SUCCEED();
}

// Clear drops attributes and children, yet the outline still shows the name and the value "t".
TEST(XmlNode, ClearKeepsNameAndValue) {
    XmlNode root;
    XmlParseOptions options;
    ASSERT_NE(root.ParseElement(R"(<a k="v">t<b/></a>)", options), nullptr);
    root.Clear();
    EXPECT_EQ(Outline(root), R"(a="t")");
}
