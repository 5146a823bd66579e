/*
 * Tests the string path helpers with tables of inputs and expected results: joining folders and
 * names, splitting a path into folder, file name and extension, replacing the extension, and the
 * Linux suffixes and list separator.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Path, JoinAndTrailingSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // Extra separators where the parts meet collapse to one, so "/opt/app//" plus "/jre/lib" gives
    // "/opt/app/jre/lib". An empty folder leaves the name as it is, and an empty name leaves a
    // trailing separator.
    const Case cases[] = {
        {"/opt/app", "jre", "/opt/app/jre"},
        {"/opt/app/", "jre", "/opt/app/jre"},
        {"/opt/app//", "/jre/lib", "/opt/app/jre/lib"},
        {"/", "jre", "/jre"},
        {"", "jre", "jre"},
        {"", "/jre", "/jre"},
        {"a", "", "a/"},
        {"my docs", "file name.txt", "my docs/file name.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;

    EXPECT_EQ(WithTrailingSeparator("/tmp"), "/tmp/");
    EXPECT_EQ(WithTrailingSeparator("/tmp/"), "/tmp/");
    // An empty path stays empty instead of becoming the root "/".
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(Path, FolderFileNameAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        const char* lower;
    };
    // The extension starts at the last dot of the file name only, so a dot in the folder
    // ("/home/a.b/doc") gives none. A name that starts with a dot, like ".profile", counts wholly
    // as extension. Only the extension is lowered.
    const Case cases[] = {
        {"/home/ana/doc.PDF", "/home/ana", "doc.PDF", ".PDF", ".pdf"},
        {"/home/ana/x.tar.gz", "/home/ana", "x.tar.gz", ".gz", ".gz"},
        {"/home/a.b/doc", "/home/a.b", "doc", "", ""},
        {"/doc.slc", "/", "doc.slc", ".slc", ".slc"},
        {"doc.P7S", "", "doc.P7S", ".P7S", ".p7s"},
        {"doc.", "", "doc.", ".", "."},
        {"dir/", "dir", "", "", ""},
        {".profile", "", ".profile", ".profile", ".profile"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(LowerExtensionOf(c.path), c.lower) << c.path;
    }
}

TEST(Path, ReplaceExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    // The last extension is cut off and the given text is appended as is, so it need not start
    // with a dot: "contract.pdf" with "Signed.pdf" gives "contractSigned.pdf".
    const Case cases[] = {
        {"/d/contract.pdf", ".slc", "/d/contract.slc"},
        {"/d/contract.pdf", "Signed.pdf", "/d/contractSigned.pdf"},
        {"/d/contract", ".slc", "/d/contract.slc"},
        {"/d.v2/contract", "_intrp.htm", "/d.v2/contract_intrp.htm"},
        {"/d/a.b.c", ".p7s", "/d/a.b.p7s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceExtension(c.path, c.extension), c.result) << c.path;
}

// On this platform modules end in ".so", programs have no suffix, and search path lists are split
// at ':'.
TEST(Path, PlatformConventions) {
    EXPECT_EQ(JoinPath("lib", std::string("taskplay") + std::string(kModuleSuffix)),
              "lib/taskplay.so");
    EXPECT_EQ(std::string("sealkit") + std::string(kProgramSuffix), "sealkit");
    EXPECT_EQ(kPathListSeparator, ':');
}
