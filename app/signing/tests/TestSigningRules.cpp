// The wizard's plain decisions, as tables.
#include "app/signing/SigningRules.h"

#include <gtest/gtest.h>

namespace {

using namespace signing;

// Warnings are lists of message ids. The extension is matched without regard to case and is taken
// from the file name only, so the folder named d.exe does not count. A name with no extension
// gives no warning.
TEST(SigningRules, DocumentWarningsByExtension) {
    struct Case {
        const char* document;
        bool switch1;
        std::vector<int> warnings;
    };
    const Case cases[] = {
        {"/d/carta.txt", false, {}},     {"/d/programa.EXE", false, {289}},
        {"/d/macro.vbs", true, {289}},   {"/d/pagina.html", false, {288}},
        {"/d/pagina.htm", true, {}},     {"/d/factura.XML", false, {288}},
        {"/d/sin-extension", false, {}}, {"/d.exe/carta", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentWarnings(c.document, c.switch1), c.warnings) << c.document;
}

// The same fact sets are checked in several contexts. The provisional chain is unusable in every
// listed context, and the qualified one only for a plain document. The plain one is usable
// everywhere except for the plain document and the detached PDF. lonelyQualified differs from
// qualified only in its count, 1 instead of 3, and is unusable.
TEST(SigningRules, ChainColours) {
    const ChainFacts provisional{true, 1, false};
    const ChainFacts qualified{false, 3, true};
    const ChainFacts plain{false, 3, false};
    const ChainFacts lonelyQualified{false, 1, true};
    struct Case {
        const char* name;
        ChainFacts chain;
        ListContext context;
        bool usable;
    };
    const Case cases[] = {
        {"provisional, plain document", provisional, {}, false},
        {"provisional, invoice", provisional, {true, false, false, true}, false},
        {"provisional, PDF", provisional, {false, false, true, true}, false},
        {"qualified, plain document", qualified, {}, true},
        {"qualified, invoice", qualified, {true, false, false, true}, false},
        {"plain, plain document", plain, {}, false},
        {"plain, invoice", plain, {true, false, false, true}, true},
        {"plain, PDF enveloping", plain, {false, false, true, true}, true},
        {"plain, PDF detached", plain, {false, false, true, false}, false},
        {"plain, PDF chosen earlier", plain, {false, true, false, false}, true},
        {"qualified alone in its chain, plain document", lonelyQualified, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChainUsable(c.chain, c.context), c.usable) << c.name;
}

// In these cases the answer is true when both arguments agree and false when only the first is
// true.
TEST(SigningRules, PdfSignatureDecision) {
    EXPECT_TRUE(SignsInsidePdf(false, false));
    EXPECT_TRUE(SignsInsidePdf(true, true));
    EXPECT_FALSE(SignsInsidePdf(true, false));
}

} // namespace
