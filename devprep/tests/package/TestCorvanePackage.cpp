// End to end: devprep puts the built corvane.zip onto a stand-in USB drive;
// the Corvane unpacked there signs a document with its own Java runtime
// (JAVA_HOME unset, nothing of the machine's JDK reachable), and OpenSSL
// verifies the signature. Also: the package holds files only, and every
// system library its programs need is named in its README.
#include "devprep/DevprepIds.h"
#include "devprep/tests/DevprepFixture.h"

#include <regex>
#include <set>

namespace devprep::test {
namespace {

using namespace devprep::ids;

// Runs a program, stores its exit status in *status and returns its output as text read from the
// start of a 64 KiB buffer.
std::string RunTool(const std::vector<std::string>& arguments, int* status) {
    std::vector<char> output(1 << 16);
    *status = platform::RunAndCapture(arguments, output.data(), output.size());
    return output.data();
}

// Installs the built package rather than a scratch one. The drive table and the stick stay in the
// scratch world, while the program folder is the package's.
class CorvanePackage : public DevprepFixture {
protected:
    void SetUp() override {
        DevprepFixture::SetUp();
        drive = Stick("USB", "CORVANE", "sdz1");
        Drives("E: removable " + drive + " /dev/sdz1\n");
        corvane = drive + "/Corvane";
    }

    void Install() {
        TForm1Setup setup = Setup();
        setup.programFolder = CORVANE_PACKAGE_FOLDER;
        TForm1 form(DevprepResources(), std::move(setup));
        std::string finished;
        backend.On(IDD_FORM1)
            .Select(IDC_LUNIDADES, 0)
            .Click(IDC_BINICIAR)
            .Do([&](ui::Dialog& dialog) { finished = dialog.Text(IDC_LFILEINSTALL); })
            .Click(IDC_BSALIR);
        form.DoModal();
        // Any message box, whether a question or an error, fails the install, and its text is
        // shown.
        ASSERT_TRUE(backend.Messages().empty()) << MessageTexts().front();
        ASSERT_EQ(finished, "Proceso finalizado");
    }

    std::string drive;
    std::string corvane;
};

TEST_F(CorvanePackage, ACorvaneOnTheDriveSignsWithItsOwnRuntime) {
    ASSERT_TRUE(fs::exists(std::string(CORVANE_PACKAGE_FOLDER) + "/corvane.zip"));
    Install();
    // symlink_status makes a link to a regular file fail, and the loop below rejects any link in
    // the tree.
    for (const char* file :
         {"corvane", "README", "jre/lib/server/libjvm.so", "jre/lib/modules", "jre/release",
          "jre/lib/kelvora_crypto.jar", "jre/lib/bcprov.jar", "jre/bincv/sealkit",
          "jre/bincv/libcorvane_platform.so", "jre/bincv/language/Corvane_en.lang",
          "jre/engine.properties", "jre/trust/corvane-templates.pem"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(corvane + "/" + file))) << file;
    EXPECT_TRUE(fs::is_directory(corvane + "/jre/data"));
    for (auto& entry : fs::recursive_directory_iterator(corvane))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();

    // A signer of our own: a PKCS#12 file made by OpenSSL.
    const std::string key = scratch / "signer.key", cert = scratch / "signer.pem",
                      pfx = scratch / "signer.pfx", password = scratch / "password",
                      document = scratch / "contrato.txt", signedFile = scratch / "contrato.slc";
    ScratchFolder::Write(password, "clave-del-dispositivo");
    ScratchFolder::Write(document, "Contrato firmado desde el dispositivo.\n");
    int status = -1;
    // A self-signed RSA 2048 certificate whose key is written unencrypted (-nodes), valid for two
    // days.
    std::string output =
        RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                 cert, "-subj", "/CN=Firmante del dispositivo", "-days", "2"},
                &status);
    ASSERT_EQ(status, 0) << output;
    // Bundles the key and the certificate, protected by the password read from the file.
    output = RunTool({"openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-out", pfx,
                      "-passout", "file:" + password},
                     &status);
    ASSERT_EQ(status, 0) << output;

    // Only what lies on the drive: no JAVA_HOME, no library path, a bare PATH;
    // the loader's record says which libraries the process really loaded.
    output = RunTool({"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + scratch.path(),
                      "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + scratch / "loaded",
                      corvane + "/jre/bincv/sealkit", "sign", "--pfx", pfx, "--password-file",
                      password, document, signedFile},
                     &status);
    ASSERT_EQ(status, 0) << output;
    std::string loaded;
    // The loader writes its record to files named loaded followed by the process id, so every such
    // file is gathered.
    for (auto& entry : fs::directory_iterator(scratch.path()))
        if (entry.path().filename().string().rfind("loaded", 0) == 0)
            loaded += ScratchFolder::Read(entry.path());
    EXPECT_NE(loaded.find("file=" + corvane + "/jre/lib/server/libjvm.so"), std::string::npos);
    EXPECT_NE(loaded.find("file=" + corvane + "/jre/lib/libjava.so"), std::string::npos);
    // Any path under /usr/lib/jvm in the record means a system JDK was loaded.
    EXPECT_EQ(loaded.find("/usr/lib/jvm/"), std::string::npos) << "the machine's JDK was used";
    // The self-signed certificate serves as the trust anchor. The content taken out of the
    // signature must equal the document byte for byte.
    output = RunTool({"openssl", "cms", "-verify", "-inform", "DER", "-in", signedFile, "-CAfile",
                      cert, "-out", scratch / "content"},
                     &status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(ScratchFolder::Read(scratch / "content"), ScratchFolder::Read(document));
}

TEST_F(CorvanePackage, EverySystemLibraryItNeedsIsNamedInTheReadme) {
    Install();
    const std::string readme = ScratchFolder::Read(corvane + "/README");
    std::set<std::string> inside;
    std::vector<std::string> elves;
    for (auto& entry : fs::recursive_directory_iterator(corvane)) {
        if (!entry.is_regular_file())
            continue;
        // inside holds bare file names, so a library shipped anywhere in the tree counts as
        // present.
        inside.insert(entry.path().filename());
        // A file is taken as ELF when it starts with the ELF magic bytes.
        if (ScratchFolder::Read(entry.path())
                .rfind("\x7f"
                       "ELF",
                       0) == 0)
            elves.push_back(entry.path());
    }
    // The C and C++ runtimes every Linux system has.
    const std::regex base(
        "^(libc|libm|libdl|libpthread|librt|libstdc\\+\\+|libgcc_s|ld-linux-x86-64)"
        "\\.so.*");
    // Captures the library name between the brackets of each NEEDED entry of readelf -d. The base
    // pattern above accepts any version suffix, as in libc.so.6.
    const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    ASSERT_FALSE(elves.empty());
    for (const auto& elf : elves) {
        // /jre/bin/ with its trailing slash does not match jre/bincv, so Corvane's own programs
        // and libraries are still checked.
        if (elf.find("/jre/lib/") != std::string::npos ||
            elf.find("/jre/bin/") != std::string::npos)
            continue; // the Java runtime's own, made by jlink
        int status = -1;
        const std::string dynamic = RunTool({"readelf", "-d", elf}, &status);
        ASSERT_EQ(status, 0) << elf;
        for (std::sregex_iterator it(dynamic.begin(), dynamic.end(), needed), end; it != end;
             ++it) {
            const std::string library = (*it)[1];
            // A needed library passes when the package ships it or the base runtime covers it;
            // anything else must appear in the README text.
            if (inside.count(library) || std::regex_match(library, base))
                continue;
            EXPECT_NE(readme.find(library), std::string::npos)
                << fs::path(elf).filename() << " needs " << library;
        }
    }
}

} // namespace
} // namespace devprep::test
