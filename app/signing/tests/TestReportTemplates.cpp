// Report templates taken out of a language module, as a table.
#include "app/signing/ReportTemplates.h"

#include "bridge/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace signing;
namespace fs = std::filesystem;

TEST(ReportTemplates, ExtractedWithTheirPicturesOrNotAtAll) {
    // The four string ids name the main file, the picture count, the picture resources and the
    // picture files, and they are set below in that same order.
    const TemplateStrings strings{1253, 2254, 1255, 1256};
    struct Case {
        const char* name;
        bool module;
        const char* mainFile;
        const char* count;
        const char* pictures;
        const char* files;
        bool pictureThere;
        bool extracted;
    };
    // A template is extracted only with a module, a non-empty main file name that stays inside the
    // folder, and every counted picture present. With a count of 1, only the first listed resource
    // is needed, and it is written under the first file name.
    const Case cases[] = {
        {"no module", false, nullptr, nullptr, nullptr, nullptr, false, false},
        {"no pictures", true, "signature_ca.slc", "0", "-", "-", false, true},
        {"one picture", true, "signature_ca.slc", "1", "IDR_LOGO;IDR_OTHER", "logo.jpg", true,
         true},
        {"picture missing", true, "signature_ca.slc", "1", "IDR_LOGO", "logo.jpg", false, false},
        {"no main file name", true, "", "0", "-", "-", false, false},
        {"a name that leaves the folder", true, "../fuera.slc", "0", "-", "-", false, false},
    };
    // The folder ends with a slash because every path below is built by plain concatenation.
    const std::string folder = (fs::current_path() / "report-templates").string() + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is wiped before each case so that files left by an earlier case cannot make a
        // later one pass.
        fs::remove_all(folder);
        fs::create_directories(folder);
        LanguageHandle module;
        if (c.module) {
            ui::ResourceSet resources;
            resources.SetString(1253, c.mainFile);
            resources.SetString(2254, c.count);
            resources.SetString(1255, c.pictures);
            resources.SetString(1256, c.files);
            resources.SetData("IDR_REPORTSIGNATURE", "<xsl:stylesheet/>");
            if (c.pictureThere)
                resources.SetData("IDR_LOGO", "JPEG");
            module = LanguageModule::FromResources(std::move(resources));
        }
        const std::string path = ExtractTemplate(module, "IDR_REPORTSIGNATURE", strings, folder);
        if (!c.extracted) {
            EXPECT_EQ(path, "");
            // For a refused case, this also checks that the name using ".." wrote nothing outside
            // the folder.
            EXPECT_FALSE(fs::exists(folder + "../fuera.slc"));
            continue;
        }
        EXPECT_EQ(path, folder + c.mainFile);
        EXPECT_EQ(bridge::test::ReadFile(path), "<xsl:stylesheet/>");
        if (c.pictureThere) {
            EXPECT_EQ(bridge::test::ReadFile(folder + "logo.jpg"), "JPEG");
        }
    }
}

} // namespace
