// Report templates taken from a language module into the temporary folder.
#include "app/language/ReportTemplates.h"

#include "app/language/LanguageModules.h"
#include "platform/AtomicFile.h"
#include "platform/EnvironmentFolders.h"
#include "ui/ResourceText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

LanguageHandle Module(const std::string& text) {
    auto resources = ui::ParseResourceText(text);
    EXPECT_TRUE(resources.ok()) << (resources.ok() ? "" : resources.error().context);
    return LanguageModule::FromResources(std::move(*resources));
}

// The list in 1248 names two pictures, yet no case gives IMG2 any data and the first case still
// extracts; the IMG1 bytes land in the file named by 1247.
const std::string kStrings = "string 1246 \"1\"\n"
                             "string 1248 \"IDR_XSL509IMG1;IDR_XSL509IMG2\"\n"
                             "string 1247 \"certi.gif\"\n";

} // namespace

TEST(ExtractTemplate, WritesTheTemplateAndItsPicturesOrNothing) {
    // Paths below are formed as this text followed directly by the bare file name.
    const std::string temp = platform::TemporaryFolder().value();
    struct Case {
        const char* what;
        std::string module;
        bool extracted;
    };
    const Case cases[] = {
        {"template and picture",
         "string 1245 \"x509.xsl\"\n" + kStrings +
             "data IDR_XSL509 \"<xsl/>\"\ndata IDR_XSL509IMG1 \"GIF89a\"\n",
         true},
        {"picture missing",
         "string 1245 \"x509.xsl\"\n" + kStrings + "data IDR_XSL509 \"<xsl/>\"\n", false},
        {"template missing",
         "string 1245 \"x509.xsl\"\n" + kStrings + "data IDR_XSL509IMG1 \"GIF89a\"\n", false},
        {"no file name", kStrings + "data IDR_XSL509 \"<xsl/>\"\ndata IDR_XSL509IMG1 \"GIF89a\"\n",
         false},
        {"a name that leaves the folder",
         "string 1245 \"../x509.xsl\"\n" + kStrings +
             "data IDR_XSL509 \"<xsl/>\"\ndata IDR_XSL509IMG1 \"GIF89a\"\n",
         false},
    };
    // Cleared before the cases, so the final check sees only what this run wrote through the "../"
    // name.
    std::filesystem::remove(temp + "../x509.xsl");
    for (const auto& c : cases) {
        // The previous case's outputs are removed, so each extracting case shows its own writes.
        std::filesystem::remove(temp + "x509.xsl");
        std::filesystem::remove(temp + "certi.gif");
        const std::string path =
            ExtractTemplate(Module(c.module), "IDR_XSL509", {1245, 1246, 1248, 1247});
        // A missing template, picture or file name, or a name with "../", gives an empty path.
        if (!c.extracted) {
            EXPECT_EQ(path, "") << c.what;
            continue;
        }
        EXPECT_EQ(path, temp + "x509.xsl") << c.what;
        EXPECT_EQ(platform::ReadWholeFile(path).value(), "<xsl/>") << c.what;
        EXPECT_EQ(platform::ReadWholeFile(temp + "certi.gif").value(), "GIF89a") << c.what;
    }
    // The built-in language holds no template.
    EXPECT_EQ(ExtractTemplate(nullptr, "IDR_XSL509", {1245, 1246, 1248, 1247}), "");
    // The "../" name wrote nothing outside the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(temp + "../x509.xsl"));
}

// The verification report's template brings its logo: without the picture
// there is no template at all, and the engine's own layout is used.
TEST(ExtractTemplate, VerificationTemplateNeedsItsLogo) {
    // Strings 1249 to 1252 give the template file name, "1", the picture's resource name and its
    // file name, in the order of the first test; the stylesheet data is present in both modules.
    const std::string strings = "string 1249 \"verification.slc\"\nstring 1250 \"1\"\n"
                                "string 1251 \"IDR_LOGOIMG1\"\nstring 1252 \"logo.jpg\"\n"
                                "data IDR_REPORTVERIF \"signed stylesheet\"\n";
    SetLanguageModules(Module(strings), nullptr);
    // IDR_LOGOIMG1 is named but holds no data, so no template path comes back.
    EXPECT_EQ(VerificationReportTemplate(), "");
    SetLanguageModules(Module(strings + "data IDR_LOGOIMG1 \"JFIF\"\n"), nullptr);
    const std::string temp = platform::TemporaryFolder().value();
    EXPECT_EQ(VerificationReportTemplate(), temp + "verification.slc");
    EXPECT_EQ(platform::ReadWholeFile(temp + "logo.jpg").value(), "JFIF");
    // Both modules are cleared, so the last check runs in the built-in language and nothing is
    // left installed for later tests.
    SetLanguageModules(nullptr, nullptr);
    EXPECT_EQ(VerificationReportTemplate(), "") << "the built-in language has none";
}
