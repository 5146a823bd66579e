/*
 * Tests the text resource format and its round trips. ParseResourceText turns text into a
 * ResourceSet, WriteResourceText turns a set back into text, and WriteResourceIdHeader writes a
 * header of named number constants. Several tests write a set and parse it again to show that ids,
 * bytes, styles and names survive. Malformed input must fail with an error whose context names the
 * line. Merge precedence and the rounding of dialog units to pixels are checked last.
 */
#include "ui/DialogBuilder.h"
#include "ui/ResourceText.h"
#include "ui/tests/samples/SampleResources.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(ResourceText, ReadsEveryKindOfResource) {
    // The input covers whole-line and trailing comments, the escapes \xNN, \n, \" and \\, and a
    // heredoc closed by a line holding only its tag. It also covers a scale= option, and dialog
    // items with bare flags and key=value options.
    const char* text = R"(# comment
string 316 "es"   # trailing comment
string 281 "%S en representaci\xC3\xB3n de %s\n\"x\"\\"
data 304 "inline"
data IDR_REPORTVERIF <<EOT
<html>
  # not a comment inside a heredoc
</html>
EOT
bitmap 163 "\x89PNG"
bitmap 164 "\x89PNG sharp" scale=2
icon 163 "\x89PNG icon"
dialog 143 "Password" 180 60
  font "DejaVu Serif" 9
  label -1 "Introduzca su password" 7 7 160 8
  edit 1024 "" 7 18 166 12 password tabstop maxlength=30 maxbytes=49
  bitmap 1070 "" 0 0 10 10 image=163
  button 1 "Aceptar" 69 38 50 14 default tabstop
end
)";
    auto parsed = ParseResourceText(text);
    // ASSERT ends the test here, so the dereferences below never touch a failed result.
    ASSERT_TRUE(parsed.ok()) << parsed.error().context;
    const ResourceSet& set = *parsed;
    // String returns a pointer that is null for an unknown id, as the check on 317 shows, so the
    // first lookup is asserted before it is dereferenced.
    ASSERT_NE(set.String(316), nullptr);
    EXPECT_EQ(*set.String(316), "es");
    EXPECT_EQ(*set.String(281), "%S en representación de %s\n\"x\"\\");
    EXPECT_EQ(*set.Data(304), "inline");
    // The heredoc body keeps its indentation and its '#' line verbatim, and the newline before the
    // closing tag is not part of the value.
    EXPECT_EQ(*set.Data("IDR_REPORTVERIF"), "<html>\n  # not a comment inside a heredoc\n</html>");
    EXPECT_EQ(set.String(317), nullptr);
    // Icons are numbered apart from bitmaps.
    ASSERT_NE(set.Icon(163), nullptr);
    // Icon 163 and bitmap 163 coexist with different bytes.
    EXPECT_EQ(*set.Icon(163)->bytes, "\x89PNG icon");
    // Dialog 143 creates no icon 143, because each kind has its own numbers.
    EXPECT_EQ(set.Icon(143), nullptr);
    // A picture drawn for 2x screens says so; others are 1x.
    EXPECT_EQ(set.Bitmap(163)->scale, 1);
    ASSERT_NE(set.Bitmap(164), nullptr);
    EXPECT_EQ(*set.Bitmap(164)->bytes, "\x89PNG sharp");
    EXPECT_EQ(set.Bitmap(164)->scale, 2);

    // Dialog returns an optional that is empty when no dialog has the id.
    auto dialog = set.Dialog(143);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->caption, "Password");
    EXPECT_EQ(dialog->fontName, "DejaVu Serif");
    EXPECT_EQ(dialog->fontPoints, 9);
    // There are four items: the label, the edit, the bitmap and the button.
    ASSERT_EQ(dialog->items.size(), 4u);
    // Items come back in the order written: translation walks them so.
    EXPECT_EQ(dialog->items[0].id, -1);
    EXPECT_EQ(dialog->items[1].id, 1024);
    EXPECT_EQ(dialog->items[1].maxLength, 30);
    EXPECT_EQ(dialog->items[1].maxBytes, 49);
    // This is a round trip through the writer: maxbytes must be written back out, not only parsed.
    auto again = ParseResourceText(WriteResourceText(set));
    ASSERT_TRUE(again.ok()) << again.error().context;
    EXPECT_EQ(again->Dialog(143)->items[1].maxBytes, 49);
    EXPECT_TRUE(dialog->items[1].Is(Style::Password));
    EXPECT_FALSE(dialog->items[1].Is(Style::MultiLine));
    EXPECT_EQ(dialog->items[1].rect, (Rect{7, 18, 166, 12}));
    // image=163 resolves to bitmap 163's bytes, not to icon 163's.
    ASSERT_TRUE(dialog->items[2].image.bytes);
    EXPECT_EQ(*dialog->items[2].image.bytes, "\x89PNG");
    EXPECT_TRUE(dialog->items[3].Is(Style::DefaultButton));
}

TEST(ResourceText, RejectsMalformedInputNamingTheLine) {
    struct Case {
        const char* name;
        const char* text;
        // A substring match, so a case may check only part of the message, such as "unknown
        // escape" without the line prefix.
        const char* expected; // part of the error text
    } cases[] = {
        {"unknown statement", "strnig 1 \"a\"", "line 1: unknown statement"},
        {"string without text", "string 1 two", "line 1: expected: string NUMBER TEXT"},
        {"unclosed quote", "string 1 \"abc", "line 1: text without closing quote"},
        {"bad escape", "string 1 \"a\\q\"", "unknown escape"},
        {"short hex escape", "string 1 \"\\x4\"", "two hexadecimal digits"},
        {"dialog without end", "dialog 5 \"x\" 10 10\n  button 1 \"a\" 1 2 3 4\n",
         "line 1: dialog 5 has no 'end'"},
        {"unknown kind", "dialog 5 \"x\" 10 10\n  buton 1 \"a\" 1 2 3 4\nend",
         "line 2: unknown control kind 'buton'"},
        {"short rectangle", "dialog 5 \"x\" 10 10\n  button 1 \"a\" 1 2 3\nend",
         "line 2: expected"},
        {"unknown flag", "dialog 5 \"x\" 10 10\n  edit 1 \"\" 1 2 3 4 bold\nend",
         "unknown flag 'bold'"},
        {"bad maxlength", "dialog 5 \"x\" 10 10\n  edit 1 \"\" 1 2 3 4 maxlength=x\nend",
         "bad value"},
        {"heredoc without end", "data 3 <<END\nabc\n", "line 1: no line 'END'"},
        {"missing data file", "data 3 file \"no/such/file\"", "cannot read"},
        {"missing icon file", "icon 133 file \"no/such/corvane.png\"", "cannot read"},
        {"scale not a number", "bitmap 3 \"x\" scale=two", "scale=N wants N from 1 to 8"},
        {"scale zero", "bitmap 3 \"x\" scale=0", "scale=N wants N from 1 to 8"},
        {"scale without a picture", "bitmap 3 scale=2", "expected TEXT"},
        {"number too big", "string 99999999999 \"a\"", "expected: string NUMBER TEXT"},
    };
    // The ASSERT inside the loop ends the whole test at the first case that parses successfully.
    for (const auto& c : cases) {
        auto parsed = ParseResourceText(c.text);
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_NE(parsed.error().context.find(c.expected), std::string::npos)
            << c.name << ": " << parsed.error().context;
    }
}

// Round-trips awkward content: a tab, quotes, a backslash, a control byte, non-ASCII text, an
// empty string under a negative id, an embedded zero byte, CRLF, a 2x bitmap sharing id 3 with an
// icon, and a pixel-unit dialog with combined styles.
TEST(ResourceText, WritingAndReadingGivesTheSameSet) {
    ResourceSet set;
    set.SetString(1, "tab\there \"quoted\" back\\slash \x01 ñ");
    set.SetString(-5, "");
    // The explicit length 9 (4 + 1 + 4) keeps the zero byte, which a plain char* constructor would
    // stop at.
    set.SetData(2, std::string("with\0zero", 9));
    set.SetData("IDR_X", "line1\nline2\r\n");
    Image sharp = Image::FromBytes("\x89PNG\r\n\x1a\n");
    sharp.scale = 2;
    set.SetBitmap(3, sharp);
    set.SetIcon(3, Image::FromBytes("\x89PNG\r\n\x1a\nicon"));
    set.AddDialog(DialogBuilder(7, "Caption", 100, 50)
                      .InPixels()
                      .Edit(10, "x", {1, 2, 3, 4}, Style::Digits | Style::TabStop, 5)
                      .ListBox(11, {5, 6, 7, 8}, Style::OwnerDrawn | Style::Sorted)
                      .Bitmap(12, 3, {0, 0, 1, 1})
                      .Radio(13, "r", {0, 0, 1, 1}, Style::Group | Style::Hidden | Style::Disabled)
                      .Build());
    auto again = ParseResourceText(WriteResourceText(set));
    ASSERT_TRUE(again.ok()) << again.error().context;
    EXPECT_EQ(again->Strings(), set.Strings());
    EXPECT_EQ(again->NumberedData(), set.NumberedData());
    EXPECT_EQ(again->NamedData(), set.NamedData());
    EXPECT_EQ(*again->Bitmap(3)->bytes, *set.Bitmap(3)->bytes);
    EXPECT_EQ(again->Bitmap(3)->scale, 2);
    // Exactly one icon, so bitmap 3 is not also written out as an icon.
    ASSERT_EQ(again->Icons().size(), 1u);
    EXPECT_EQ(*again->Icon(3)->bytes, *set.Icon(3)->bytes);
    // FindDialog gives a pointer to the stored template, which lets both sets be compared field by
    // field.
    const DialogTemplate* a = again->FindDialog(7);
    const DialogTemplate* b = set.FindDialog(7);
    ASSERT_TRUE(a && b);
    // InPixels survives the round trip.
    EXPECT_EQ(a->units, Units::Pixels);
    ASSERT_EQ(a->items.size(), b->items.size());
    // SCOPED_TRACE(i) adds the item index to any failure inside this iteration.
    for (size_t i = 0; i < a->items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a->items[i].id, b->items[i].id);
        EXPECT_EQ(a->items[i].kind, b->items[i].kind);
        EXPECT_EQ(a->items[i].text, b->items[i].text);
        EXPECT_EQ(a->items[i].rect, b->items[i].rect);
        EXPECT_EQ(a->items[i].style, b->items[i].style);
        EXPECT_EQ(a->items[i].maxLength, b->items[i].maxLength);
        EXPECT_EQ(a->items[i].imageId, b->items[i].imageId);
    }
}

// An optional NAME between the number and the text names the number. A data entry keyed only by a
// NAME has no number, so it gets no constant.
TEST(ResourceText, NamesNumbersForTheGeneratedHeader) {
    auto set = ParseResourceText("string 244 IDS_NEXT \"Siguiente >>\"\n"
                                 "data 700 IDR_FORMAT \"%s\"\n"
                                 "data IDR_XSL509 \"x\"\n"
                                 "bitmap 163 IDB_WIZARD \"\\x89PNG\"\n"
                                 "icon 133 IDI_CORVANE \"\\x89PNG\"\n"
                                 "dialog 168 IDD_SIGN \"Firma\" 100 50\n"
                                 "  button 293 IDC_NEXT \"Siguiente >>\" 1 1 10 10\n"
                                 "  button 2 \"Cancelar\" 1 1 10 10\n"
                                 "end\n"
                                 "dialog 153 IDD_EXPORT \"Exportar\" 100 50\n"
                                 "  button 293 IDC_NEXT \"Siguiente >>\" 1 1 10 10\n"
                                 "end\n");
    ASSERT_TRUE(set.ok()) << set.error().context;
    EXPECT_EQ(*set->String(244), "Siguiente >>");
    // A control's name is kept on its item.
    EXPECT_EQ(set->FindDialog(168)->items[0].name, "IDC_NEXT");
    EXPECT_EQ(*set->Data("IDR_XSL509"), "x") << "a data NAME key is not a number's name";
    // The arguments are the set, the namespace to open, and the source file name.
    const std::string header = WriteResourceIdHeader(*set, "app::ids", "Corvane.rc.txt");
    // IDC_NEXT appears in two dialogs with the same number 293, and that must not be an error.
    // Bitmaps and icons come under their own comment lines.
    for (const char* line :
         {"inline constexpr int IDS_NEXT = 244;", "inline constexpr int IDR_FORMAT = 700;",
          "inline constexpr int IDD_SIGN = 168;", "inline constexpr int IDD_EXPORT = 153;",
          "inline constexpr int IDC_NEXT = 293;",
          "// bitmaps\ninline constexpr int IDB_WIZARD = 163;",
          "// icons\ninline constexpr int IDI_CORVANE = 133;", "namespace app::ids {"})
        EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
    // IDR_XSL509 is a data key, not a number's name, so the header omits it.
    EXPECT_EQ(header.find("IDR_XSL509"), std::string::npos);

    auto again = ParseResourceText(WriteResourceText(*set));
    ASSERT_TRUE(again.ok()) << again.error().context;
    // Byte-for-byte equality shows that WriteResourceText writes names back out.
    EXPECT_EQ(WriteResourceIdHeader(*again, "app::ids", "Corvane.rc.txt"), header)
        << "names survive writing the set";
}

// A name bound to one number cannot be rebound. The error names the later line and the number the
// name already stands for.
TEST(ResourceText, ANameStandsForOneNumber) {
    auto twice = ParseResourceText("string 1 IDS_A \"a\"\nstring 2 IDS_A \"b\"\n");
    ASSERT_FALSE(twice.ok());
    EXPECT_NE(twice.error().context.find("line 2: name IDS_A already stands for 1"),
              std::string::npos)
        << twice.error().context;
    // This is the same number and the same name, yet it is still rejected: a name is tied to its
    // kind as well as its number.
    auto kinds = ParseResourceText("string 5 IDX \"a\"\n"
                                   "dialog 9 \"d\" 10 10\n  button 5 IDX \"b\" 1 1 1 1\nend\n");
    EXPECT_FALSE(kinds.ok()) << "a string's name cannot name a control";
}

// LoadSampleResources reads the sample file. Image paths are kept, so a file-backed bitmap can be
// checked by file name.
TEST(ResourceText, LoadsFilesRelativeToTheResourceFile) {
    auto set = samples::LoadSampleResources();
    ASSERT_TRUE(set.ok()) << set.error().context;
    auto wizard = set->Dialog(500);
    ASSERT_TRUE(wizard.has_value());
    const ControlTemplate* bitmap = wizard->Find(1070);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap->image.path.find("seal.png"), std::string::npos);
    EXPECT_EQ(*set->Data(700), "Nombre: %s\nFirma: %s");
}

// Merge lets the argument's entries replace same-id entries, keeps ids found only in the receiver
// (229), and adds ids found only in the argument (134).
TEST(ResourceSet, MergeLetsTheLaterSetWin) {
    ResourceSet program;
    program.SetString(228, "La firma no es correcta.");
    program.SetString(229, "No se han encontrado firmas en el documento.");
    ResourceSet module;
    module.SetString(228, "The signature is not valid.");
    program.SetIcon(133, Image::FromFile("program.png"));
    module.SetIcon(133, Image::FromFile("module.png"));
    module.SetIcon(134, Image::FromFile("other.png"));
    program.Merge(module);
    // Images made by FromFile keep their path, which shows which of the two icons won.
    EXPECT_EQ(program.Icon(133)->path, "module.png");
    EXPECT_EQ(program.Icon(134)->path, "other.png");
    EXPECT_EQ(*program.String(228), "The signature is not valid.");
    EXPECT_EQ(*program.String(229), "No se han encontrado firmas en el documento.");
}

// MulDivRound(v, n, d) rounds halves away from zero: 7*6/4=10.5→11, 5*6/4=7.5→8, 3*13/8=4.875→5
// and -7*6/4=-10.5→-11. A zero numerator gives 0 and a zero denominator gives -1.
TEST(Geometry, DialogUnitsRoundAsTheWindowSystemDoes) {
    struct Case {
        int value, numerator, denominator, expected;
    } cases[] = {
        {10, 6, 4, 15}, {7, 6, 4, 11},   {5, 6, 4, 8}, {1, 13, 8, 2},
        {3, 13, 8, 5},  {-7, 6, 4, -11}, {4, 0, 4, 0}, {1, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDivRound(c.value, c.numerator, c.denominator), c.expected)
            << c.value << "*" << c.numerator << "/" << c.denominator;
    // With base {6, 13}, x uses cx/4 and y uses cy/8. So 7*6/4=10.5→11, 7*13/8=11.375→11,
    // 50*6/4=75 and 14*13/8=22.75→23.
    EXPECT_EQ(DialogUnitsToPixels({7, 7, 50, 14}, {6, 13}), (Rect{11, 11, 75, 23}));
}

} // namespace
} // namespace ui
