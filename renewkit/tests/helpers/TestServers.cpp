/*
 * Runs the real peers and tools the tests need as child processes: a temporary folder that is
 * removed with its contents, FTP and HTTP servers started from Python scripts that report their
 * port through a file and stop when a stop file appears, and openssl and zip runs through RunTool,
 * which captures a child's output in a temporary log file. The password and TLS paths reach a
 * server only through environment variables that are set just for the moment it starts.
 */
#include "renewkit/tests/helpers/TestServers.h"

#include "platform/Environment.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace renewkit::test {

ScratchFolder::ScratchFolder() {
    std::random_device random;
    fs::path base = fs::temp_directory_path();
    // Tries new random names until create_directory makes a folder that did not exist before; the
    // loop has no other way out.
    for (;;) {
        fs::path candidate = base / ("renewkit-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            m_path = candidate.string();
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    fs::remove_all(m_path, error);
}

static std::string SourceDir() {
    // CORVANE_SOURCE_DIR, when set, overrides the built-in fallback path to the source tree that
    // holds the server scripts.
    return platform::ReadEnvironment("CORVANE_SOURCE_DIR").value_or(RENEWKIT_SOURCE_DIR_FALLBACK);
}

std::unique_ptr<TestServer> TestServer::Start(ServerKind kind, const std::string& root,
                                              const std::string& user, const std::string& password,
                                              const std::string& scratch,
                                              const std::string& tlsCert,
                                              const std::string& tlsKey) {
    // The serial number gives every server its own port and stop files, so servers sharing one
    // scratch folder do not read each other's files.
    static int serial = 0;
    std::string tag = std::to_string(++serial);
    std::string portFile = scratch + "/server" + tag + ".port";
    std::string stopFile = scratch + "/server" + tag + ".stop";
    std::string script =
        SourceDir() + (kind == ServerKind::Ftp ? "/renewkit/tests/servers/ftp_server.py"
                                               : "/renewkit/tests/servers/http_server.py");
    (void)platform::WriteEnvironment("RENEWKIT_TEST_PASSWORD", password);
    if (!tlsCert.empty()) {
        (void)platform::WriteEnvironment("RENEWKIT_TEST_TLS_CERT", tlsCert);
        (void)platform::WriteEnvironment("RENEWKIT_TEST_TLS_KEY", tlsKey);
    }
    auto process = platform::Process::Start(
        {"/usr/bin/python3", script, root, user, portFile, stopFile, "600"});
    for (const char* name :
         {"RENEWKIT_TEST_PASSWORD", "RENEWKIT_TEST_TLS_CERT", "RENEWKIT_TEST_TLS_KEY"})
        (void)platform::WriteEnvironment(name, std::nullopt);
    if (!process)
        return nullptr;
    // Polls the port file up to 200 times every 50 ms, about ten seconds; a positive number in it
    // means the server is listening, and a process that ends first gives up at once.
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0)
            return std::unique_ptr<TestServer>(new TestServer(std::move(*process), stopFile, port));
        auto ended = process->TryWait();
        if (ended && ended->has_value())
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After the wait runs out, the stop file asks the script to end and Wait reaps it before
    // returning null.
    WriteFile(stopFile, "");
    (void)process->Wait();
    return nullptr;
}

TestServer::~TestServer() {
    // Stops the server the same way and blocks until it exits, so its port is free once the object
    // is gone.
    WriteFile(m_stopFile, "");
    (void)m_process.Wait();
}

int RunTool(const std::vector<std::string>& arguments, const std::string& folder,
            std::string* output) {
    // Output goes to a file named with a random number, read back only after the child has ended.
    std::string log = fs::temp_directory_path().string() + "/renewkit-tool-" +
                      std::to_string(std::random_device()()) + ".log";
    std::FILE* file = std::fopen(log.c_str(), "w+");
    if (!file)
        return -1;
    platform::StartOptions options;
    options.workingFolder = folder;
    options.outputDescriptor = fileno(file);
    auto process = platform::Process::Start(arguments, options);
    int code = -1;
    if (process) {
        auto waited = process->Wait();
        // -1 stands for a failed fopen, start or wait, apart from any exit code.
        code = waited ? *waited : -1;
    }
    std::fclose(file);
    if (output)
        *output = ReadFile(log);
    std::remove(log.c_str());
    return code;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Parent folders are made first, so a nested path such as "v/sub/update.zip" can be written
    // into a fresh folder.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty text.
    text << in.rdbuf();
    return text.str();
}

SigningKey SigningKey::Make(const std::string& folder, const std::string& name) {
    // The paths are fixed from folder and name and returned whatever openssl does.
    SigningKey made{folder + "/" + name + ".key", folder + "/" + name + ".pem"};
    RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", made.key,
             "-out", made.certificate, "-subj", "/CN=" + name + " update signing", "-days", "2",
             "-addext", "keyUsage=digitalSignature"});
    return made;
}

bool SigningKey::Sign(const std::string& file) const {
    // The detached signature lands beside the file as file + ".p7s"; true only when openssl exits
    // 0.
    return RunTool({"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256", "-in",
                    file, "-signer", certificate, "-inkey", key, "-out", file + ".p7s"}) == 0;
}

TlsFiles TlsFiles::Make(const std::string& folder) {
    TlsFiles made{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
    const std::string caKey = folder + "/ca.key", request = folder + "/server.csr";
    const std::string extensions = folder + "/server.ext";
    WriteFile(extensions, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    // First a self-signed CA, then the server key with its request, then the CA signs that request
    // with the extensions file.
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
         "-nodes", "-keyout", caKey, "-out", made.ca, "-days", "2", "-subj",
         "/CN=renewkit test CA"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
         "-keyout", made.key, "-out", request, "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", request, "-CA", made.ca, "-CAkey", caKey,
         "-CAcreateserial", "-out", made.cert, "-days", "2", "-extfile", extensions},
    };
    // The first failing step ends the run with empty texts, the failure sign TlsFiles promises.
    for (const auto& step : steps)
        if (RunTool(step) != 0)
            return {};
    return made;
}

bool ZipFolder(const std::string& folder, const std::string& archive) {
    std::error_code error;
    // Removing the old archive first makes zip build it afresh instead of adding to it; a missing
    // archive is no error.
    fs::remove(archive, error);
    // Zipping "." from inside folder puts the entries at the archive's root.
    return RunTool({"zip", "-q", "-r", archive, "."}, folder) == 0;
}

} // namespace renewkit::test
