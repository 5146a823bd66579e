/*
 * Implements each tool command over the loaded library's exports. A command first checks its
 * operands and options, returning kUsage through Usage before any library call. It then calls the
 * library through Lib() and turns a nonzero result into Fail's message and exit status. Passwords
 * come only through Password, and are asked for after every other check, so a wrong command line
 * never prompts. Verify and List also release what the library hands back: allocated strings and a
 * temporary summary file.
 */
#include "sealkit/tool/Commands.h"

#include "sealkit/tool/PasswordSource.h"
#include "sealkit/tool/ResultText.h"
#include "sealkit/tool/SealkitLibrary.h"
#include "sealkit/tool/StoreListing.h"

#include "sealkit/sealkit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace sealkit::tool {

namespace {

// Passed as the organisation and application arguments of the signing, verifying and encrypting
// calls.
constexpr const char* kOrganisation = "Corvane";
constexpr const char* kApplication = "sealkit tool 1.0";

// Writes "sealkit CMD: WHAT: CODE (meaning)" to ToolErrors() and returns the code as the exit
// status. For example, code 1 on doc.pdf under sign gives "sealkit sign: doc.pdf: 1 (the private
// key cannot be used (wrong password?))".
int Fail(const Arguments& args, int code, const std::string& what = {}) {
    std::fprintf(ToolErrors(), "sealkit %s: %s%s%d (%s)\n", args.command.c_str(), what.c_str(),
                 what.empty() ? "" : ": ", code, ResultMeaning(code));
    return code;
}

// Every command-line error exits with kUsage (64), kept apart from the library's own result codes.
int Usage(const Arguments& args, const std::string& why) {
    std::fprintf(ToolErrors(), "sealkit %s: %s (see sealkit %s --help)\n", args.command.c_str(),
                 why.c_str(), args.command.c_str());
    return kUsage;
}

// The password from --password-file, --password-fd or a prompt.
std::optional<std::string> Password(const Arguments& args, const std::string& prompt) {
    // A given file wins over a descriptor, and a descriptor over the prompt. An unreadable file
    // yields nothing, and callers report that as a usage error without falling back to the prompt.
    if (auto file = args.option("password-file"))
        return PasswordFromFile(*file);
    if (auto fd = args.option("password-fd")) {
        // The whole text must be a number: "3" is taken, while "3a" and "" are refused. A negative
        // number is passed on as it is.
        char* end = nullptr;
        const long number = std::strtol(fd->c_str(), &end, 10);
        if (end == fd->c_str() || *end != '\0')
            return std::nullopt;
        return PasswordFromDescriptor(int(number));
    }
    return PasswordFromPrompt(prompt);
}

// Accepts 0 to 1000000 written as a whole decimal number. For example, "4" gives 4, while "-1",
// "4x" and "2000000" give nothing, which callers report as a usage error.
std::optional<int> Index(const Arguments& args) {
    auto text = args.option("index");
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != '\0' || value < 0 || value > 1000000)
        return std::nullopt;
    return int(value);
}

// 0 for --format html (an HTML signed document), 2 for slc (the default).
std::optional<int> Mode(const Arguments& args) {
    // Any other format gives nothing, and the callers turn that into a usage error.
    const std::string format = args.option("format").value_or("slc");
    if (format == "slc")
        return 2;
    if (format == "html")
        return 0;
    return std::nullopt;
}

} // namespace

// Signs through one of three key sources: the built-in key, a PKCS#12 file, or a store certificate
// with a time stamp.
int Sign(const Arguments& args) {
    if (args.operands.size() != 2)
        return Usage(args, "needs a document and an output path");
    const std::string& doc = args.operands[0];
    const std::string& out = args.operands[1];
    // Counts the key sources given. For example, --pfx with --notary counts 2 and no source counts
    // 0, and both are refused.
    const int ways = int(args.option("pfx").has_value()) + int(args.option("index").has_value()) +
                     int(args.flag("notary"));
    if (ways != 1)
        return Usage(args, "choose exactly one of --pfx FILE, --index N, --notary");
    auto mode = Mode(args);
    if (!mode)
        return Usage(args, "--format is slc or html");

    int code = 0;
    if (args.flag("notary")) {
        // Only the store-certificate path takes a time-stamp service or the html format, so the
        // other two refuse both.
        if (args.option("timestamp-service") || *mode != 2)
            return Usage(args, "the built-in key signs .slc files without a time stamp");
        code = Lib().signedNotary(doc.c_str(), out.c_str(), kOrganisation, kApplication);
    } else if (auto pfx = args.option("pfx")) {
        if (args.option("timestamp-service") || *mode != 2)
            return Usage(args, "a PKCS#12 file signs .slc files without a time stamp; use --index");
        auto password = Password(args, "Password of " + *pfx + ": ");
        if (!password)
            return Usage(args, "no password (use --password-file, --password-fd or a terminal)");
        code = Lib().signedPfx(doc.c_str(), out.c_str(), kOrganisation, kApplication, pfx->c_str(),
                               password->c_str());
    } else {
        auto index = Index(args);
        if (!index)
            return Usage(args, "--index needs a certificate number (see sealkit list)");
        auto password = Password(args, "Password of certificate " + std::to_string(*index) + ": ");
        if (!password)
            return Usage(args, "no password (use --password-file, --password-fd or a terminal)");
        // Without --timestamp-service, the service name "Timestamp Service" is sent.
        const std::string ts = args.option("timestamp-service").value_or("Timestamp Service");
        code = Lib().signedDocumentByIdCertificatebyTimeStampService(
            ts.c_str(), doc.c_str(), out.c_str(), kOrganisation, kApplication, *index,
            password->c_str(), *mode);
    }
    if (code != 0)
        return Fail(args, code, doc);
    std::printf("signed %s -> %s\n", doc.c_str(), out.c_str());
    return 0;
}

// Adds a time-stamped store-certificate signature to an existing signed file. The checks run in
// the same order as in Sign's index path.
int Add(const Arguments& args) {
    if (args.operands.size() != 1)
        return Usage(args, "needs one signed file");
    auto index = Index(args);
    if (!index)
        return Usage(args, "--index needs a certificate number (see sealkit list)");
    auto mode = Mode(args);
    if (!mode)
        return Usage(args, "--format is slc or html");
    auto password = Password(args, "Password of certificate " + std::to_string(*index) + ": ");
    if (!password)
        return Usage(args, "no password (use --password-file, --password-fd or a terminal)");
    const std::string& file = args.operands[0];
    const std::string ts = args.option("timestamp-service").value_or("Timestamp Service");
    const int code = Lib().addSignatureDocumentByIdCertificatebyTimeStampService(
        ts.c_str(), file.c_str(), kOrganisation, kApplication, *index, password->c_str(), *mode);
    if (code != 0)
        return Fail(args, code, file);
    std::printf("signature added to %s\n", file.c_str());
    return 0;
}

// Prints the library's per-signature summary and a verdict line for the file. Only when --report
// or --extract is given does it run a second library pass that writes those files.
int Verify(const Arguments& args) {
    if (args.operands.size() != 1)
        return Usage(args, "needs one signed file");
    const std::string& file = args.operands[0];
    const std::string report = args.option("report").value_or("");
    const std::string folder = args.option("extract").value_or("");
    const std::string xml = args.option("xml").value_or("");
    char* summary = nullptr;
    const int code =
        Lib().ValidateSignatures(file.c_str(), xml.c_str(), kOrganisation, kApplication, &summary);
    // The summary is copied before std::free, so the library-allocated buffer can be released at
    // once; a null summary prints nothing.
    const std::string lines = summary != nullptr ? summary : "";
    std::free(summary);
    std::fputs(lines.c_str(), stdout);
    // Code 7 is the verdict "a signature is invalid", not a tool failure, so it still gets a
    // verdict line and becomes the exit status.
    if (code != 0 && code != 7)
        return Fail(args, code, file);
    // Code 7 also covers a file that is not signed; the summary's first line tells the two apart.
    const bool notSigned = lines.rfind("not a signed file", 0) == 0;
    std::printf("%s: %s\n", file.c_str(),
                code == 0   ? "all signatures valid"
                : notSigned ? "not a signed file"
                            : "NOT VALID (one or more signatures)");
    if (!xml.empty())
        std::printf("validation report: %s\n", xml.c_str());
    // The exit status always comes from the validation pass; the optional second pass below never
    // changes it.
    if (report.empty() && folder.empty())
        return code;
    // The HTML report and the content come from the library's verification;
    // its own verdict lines would repeat the ones above.
    char* content = nullptr;
    int written = 0;
    // The second pass's own stdout lines are discarded so they do not duplicate the verdicts
    // already printed.
    WithOutputAside([&] {
        written = Lib().VerifySignature(file.c_str(), folder.c_str(), report.c_str(), kOrganisation,
                                        kApplication, &content);
    });
    // Report and content messages are printed only when the second pass ended in 0 or 7.
    if (written == 0 || written == 7) {
        if (content != nullptr && !folder.empty())
            std::printf("content written to %s\n", content);
        std::error_code error;
        // The error_code overload of exists returns false when the check itself fails, so an
        // unreadable path is reported as not written.
        if (!report.empty())
            std::printf(std::filesystem::exists(report, error) ? "report: %s\n"
                                                               : "report: %s not written\n",
                        report.c_str());
    }
    // Freed on every path, including when the second pass failed.
    std::free(content);
    return code;
}

// Lists the local store's certificates, one tab-separated line each, read from the XML summary the
// library writes.
int List(const Arguments& args) {
    // The library writes its summary to a file; a private one in a private
    // folder, removed afterwards with its side files.
    std::error_code error;
    std::random_device random;
    // Two random draws make the folder name hard to predict, e.g. "sealkit-list-" followed by two
    // decimal numbers.
    const auto folder = std::filesystem::temp_directory_path(error) /
                        ("sealkit-list-" + std::to_string(random()) + std::to_string(random()));
    // A folder that already exists is not ours: never write into it.
    if (!std::filesystem::create_directory(folder, error))
        return Fail(args, 3, "no private temporary folder");
    // owner_all leaves other users no access while the summary is on disk.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    const std::string summary = (folder / "store.xml").string();
    const int code = Lib().storetoXML(summary.c_str());
    std::ifstream in(summary, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The folder is removed before the library's result is checked, so a failed export leaves
    // nothing behind either.
    std::filesystem::remove_all(folder, error);
    if (code != 0)
        return Fail(args, code);
    const auto listed = ParseStoreSummary(text.str());
    if (listed.empty())
        std::printf("the store holds no certificate\n");
    // A represented identity, when present, is appended after "\tfor ".
    for (const auto& c : listed)
        std::printf("%s\t%s\t%s%s%s%s\n", c.index.c_str(), c.name.c_str(), c.nif.c_str(),
                    c.qualified ? "\tqualified" : "", c.representedNif.empty() ? "" : "\tfor ",
                    c.representedNif.c_str());
    return 0;
}

int Encrypt(const Arguments& args) {
    if (args.operands.size() != 2)
        return Usage(args, "needs a signed file and an output path");
    const int code = Lib().CipherFromDocumentSigned(args.operands[0].c_str(), kOrganisation,
                                                    kApplication, args.operands[1].c_str());
    if (code != 0)
        return Fail(args, code, args.operands[0]);
    std::printf("encrypted for its signer: %s\n", args.operands[1].c_str());
    return 0;
}

int Decrypt(const Arguments& args) {
    if (args.operands.size() != 1)
        return Usage(args, "needs one encrypted file");
    auto index = Index(args);
    if (!index)
        return Usage(args, "--index needs a certificate number (see sealkit list)");
    auto password = Password(args, "Password of certificate " + std::to_string(*index) + ": ");
    if (!password)
        return Usage(args, "no password (use --password-file, --password-fd or a terminal)");
    // The library writes the decrypted file's name through &buffer into this stack buffer, which
    // starts empty.
    char name[SEALKIT_NAME_BUFFER_SIZE] = "";
    char* buffer = name;
    const int code = Lib().DeCipherDocumentByCertificate(args.operands[0].c_str(),
                                                         password->c_str(), *index, &buffer);
    if (code != 0)
        return Fail(args, code, args.operands[0]);
    std::printf("decrypted: %s\n", name);
    return 0;
}

// Returns static text, so callers must not free it; "" asks for the overview and nullptr means the
// command is unknown.
const char* HelpText(const std::string& command) {
    if (command.empty())
        return "usage: sealkit [--home DIR] [--trace] COMMAND [options] [files]\n"
               "commands:\n"
               "  sign     sign a document (store certificate, PKCS#12 file or built-in key)\n"
               "  add      add a signature to a signed file\n"
               "  verify   verify a signed file: one verdict line per signer\n"
               "  list     list the certificates of the local store\n"
               "  encrypt  encrypt a signed file for its signer\n"
               "  decrypt  decrypt a file with a store certificate\n"
               "Passwords never come from the command line: --password-file FILE,\n"
               "--password-fd N (an inherited descriptor), or a prompt on the terminal.\n"
               "--home DIR: the application home (default: $SEALKIT_HOME, else the home the\n"
               "program lies in, <home>/jre/bincv). Exit status: the library's result code\n"
               "(0 success; 7 also 'a signature is invalid'), 64 for a wrong command line.\n"
               "sealkit COMMAND --help tells more.\n";
    if (command == "sign")
        return "usage: sealkit sign (--pfx FILE | --index N | --notary) [--format slc|html]\n"
               "                    [--timestamp-service NAME] [password option] DOCUMENT OUTPUT\n"
               "  --index N   certificate N of the local store (see sealkit list); always with\n"
               "              a time stamp from NAME (default \"Timestamp Service\")\n"
               "  --pfx FILE  the first certificate of a PKCS#12 file; no time stamp\n"
               "  --notary    the engine's built-in key; no time stamp, no password\n"
               "  --format    slc: CMS with the content inside (default); html: an HTML signed\n"
               "              document (store certificates only)\n";
    if (command == "add")
        return "usage: sealkit add --index N [--format slc|html] [--timestamp-service NAME]\n"
               "                   [password option] SIGNED-FILE\n"
               "  adds a time-stamped signature of store certificate N and writes the file\n"
               "  back in place (all or nothing)\n";
    if (command == "verify")
        return "usage: sealkit verify [--xml FILE] [--report HTML] [--extract FOLDER] SIGNED-FILE\n"
               "  prints one line per signature with its verdict and the reason (the\n"
               "  sub-indication of ETSI EN 319 102-1 in brackets), then the verdict on the\n"
               "  file; exit status 0 when every signature is valid (TOTAL-PASSED), 7 when\n"
               "  one is not or the file is not a signed file\n"
               "  --xml      write the validation report (ETSI TS 119 102-2 structure, XML)\n"
               "  --report   write the HTML verification report\n"
               "  --extract  write the signed content into FOLDER\n";
    if (command == "list")
        return "usage: sealkit list\n"
               "  one line per certificate of the local store: index, name, identity number,\n"
               "  'qualified' when it is\n";
    if (command == "encrypt")
        return "usage: sealkit encrypt SIGNED-FILE OUTPUT\n"
               "  encrypts the signed file for the person who signed it first\n";
    if (command == "decrypt")
        return "usage: sealkit decrypt --index N [password option] ENCRYPTED-FILE\n"
               "  decrypts into the same folder, under the name recorded in the file\n";
    return nullptr;
}

} // namespace sealkit::tool
