// The program's own texts, the English module as the build stages it, and
// the packer that builds modules.

#include "app/language/LanguageModule.h"
#include "app/language/ProgramResources.h"
#include "app/tests/AppTestSupport.h"
#include "ui/ResourceText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Single quotes keep a path that holds spaces as one word for the shell that std::system starts.
std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

} // namespace

// The expected texts keep the table's own double spaces, missing accents and printf marks, and
// each must match byte for byte.
TEST(BuiltInResources, HoldTheQuotedTextsExactly) {
    const ui::ResourceSet& program = ProgramResources();
    struct Case {
        int number;
        std::string text;
    } cases[] = {
        {266, "No se encuentra el archivo de configuracion"},
        {316, "es"},
        {317, "Castellano"},
        {106, "Se ha detectado que el certificado a nombre de \n\n %s \n\n caducará en  %d días, "
              "si desea renovar el "
              "certificado,pulse el botón \"Siguiente >>\" para continuar"},
        {273, "Error en el envio de correo <%s> : %d A: %s\nCompruebe la configuración."},
        {1106, "Habilitar identificación web"},
        {1269, "Antes de continuar  debe aceptar el contrato"},
        {3004, "Certificados"},
    };
    for (const Case& c : cases) {
        const std::string* text = program.String(c.number);
        ASSERT_NE(text, nullptr) << "string " << c.number;
        EXPECT_EQ(*text, c.text) << "string " << c.number;
    }
    EXPECT_EQ(program.String(1116), nullptr)
        << "tab 1116 would rename the main window's radio 1116";
    // The template names are in the program's table too, though only a
    // module's are read for templates (the ExtractTemplate tests): with the
    // built-in language no template is found.
    EXPECT_EQ(*program.String(1245), "x509.slc");
    EXPECT_EQ(*program.String(1251), "IDR_LOGOIMG1");
}

TEST(BuiltInResources, RawTexts) {
    const ui::ResourceSet& program = ProgramResources();
    for (int number : {227, 304, 308, 309})
        ASSERT_NE(program.Data(number), nullptr) << "data " << number;
    EXPECT_EQ(*program.Data(309), "El solicitante del presente certificado interesa su "
                                  "identificación de manera inequívoca en el "
                                  "certificado que se emita con el seudónimo “[ALIAS].” . Todo "
                                  "ello de conformidad con el artículo "
                                  "11.2.e) de la Ley de Firma Electrónica.");
    // rfind from position 0 only tests the start, so data 308 must begin with CRLF, thirty dashes,
    // then CRLF.
    EXPECT_EQ(program.Data(308)->rfind("\r\n" + std::string(30, '-') + "\r\n", 0), 0u);
    EXPECT_NE(program.Data(308)->find("Vistora ([URL_VISOR])."), std::string::npos);
    // Data 304 is only checked to lie between 1800 and 2400 bytes, not compared word for word.
    EXPECT_GT(program.Data(304)->size(), 1800u);
    EXPECT_LT(program.Data(304)->size(), 2400u);
    size_t placeholders = 0;
    // Each search starts two bytes past the previous %s, so matches are counted without overlap.
    for (size_t at = program.Data(227)->find("%s"); at != std::string::npos;
         at = program.Data(227)->find("%s", at + 2))
        ++placeholders;
    EXPECT_EQ(placeholders, 3u) << "common name, invoice number, display name";
}

TEST(EnglishModule, IsStagedAndTranslates) {
    auto module = LanguageModule::Load(LanguageModulePath(CORVANE_LANGUAGE_DIR, "en"));
    ASSERT_TRUE(module.ok()) << module.error().context;
    const LanguageModule& en = **module;
    ASSERT_NE(en.String(316), nullptr);
    EXPECT_EQ(*en.String(316), "en");
    EXPECT_EQ(*en.String(1003), "Exit");
    for (const auto& [number, text] : ProgramResources().Strings()) {
        // Empty strings are skipped, and so are 316 and 317, which hold the language's own code
        // and name (es and Castellano in the program's table). Those are expected to differ.
        if (text.empty() || number == 316 || number == 317)
            continue;
        const std::string* english = en.String(number);
        ASSERT_NE(english, nullptr) << "string " << number;
        // The printf placeholders are the same, in the same order.
        auto marks = [](const std::string& s) {
            std::string out;
            // marks keeps the character after each % and steps over it. So "%s ... %d" gives "sd"
            // and "%%" gives a single "%". Equal results mean the same placeholders in the same
            // order.
            for (size_t i = 0; i + 1 < s.size(); ++i)
                if (s[i] == '%')
                    out += s[++i];
            return out;
        };
        EXPECT_EQ(marks(*english), marks(text)) << "string " << number;
    }
}

// Runs the packer through the shell on a script that names strings, a data file and a bitmap. The
// source files are then deleted before loading, so the loaded text and bytes can only come from
// the module.
TEST(LanguagePack, BuildsAModuleAndRefusesOneWithoutAlias) {
    const std::string packer = CORVANE_LANGPACK_PATH;
    apptest::TempFolder dir;
    apptest::WriteFile(dir / "notice.txt", "fichier\nlong");
    const char logoBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR logo";
    // The literal holds embedded zero bytes, so the string is built with an explicit length:
    // sizeof minus the final terminator.
    const std::string logo(logoBytes, sizeof logoBytes - 1);
    apptest::WriteFile(dir / "logo.png", logo);
    apptest::WriteFile(dir / "fr.rc.txt", "string 316 \"fr\"\nstring 317 \"Français\"\nstring 1003 "
                                          "\"Quitter\"\ndata 304 file \"notice.txt\"\n"
                                          "bitmap 242 file \"logo.png\"\n");
    const std::string out = dir / "out/Corvane_fr.lang";
    std::filesystem::create_directories(dir / "out");
    ASSERT_EQ(
        std::system((Quote(packer) + " " + Quote(dir / "fr.rc.txt") + " " + Quote(out)).c_str()),
        0);
    // The module is self-contained, its pictures included.
    std::filesystem::remove(dir / "notice.txt");
    std::filesystem::remove(dir / "logo.png");
    auto module = LanguageModule::Load(out);
    ASSERT_TRUE(module.ok()) << module.error().context;
    EXPECT_EQ(*(*module)->String(1003), "Quitter");
    EXPECT_EQ(*(*module)->Data(304), "fichier\nlong");
    // The bitmap is read through ui::LoadResourceFile because the checks below need the resource
    // set's Bitmap entries.
    auto packed = ui::LoadResourceFile(out);
    ASSERT_TRUE(packed.ok()) << packed.error().context;
    ASSERT_NE(packed->Bitmap(242), nullptr);
    ASSERT_TRUE(packed->Bitmap(242)->bytes);
    EXPECT_EQ(*packed->Bitmap(242)->bytes, logo);

    // A script holding only string 1003 must make the packer exit non-zero and leave no output
    // file. Its error output is discarded.
    apptest::WriteFile(dir / "bad.rc.txt", "string 1003 \"Quitter\"\n");
    EXPECT_NE(std::system((Quote(packer) + " " + Quote(dir / "bad.rc.txt") + " " +
                           Quote(dir / "bad.lang") + " 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.lang"));
}
