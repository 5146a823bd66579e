#pragma once
// Real peers and tools for renewkit's tests and benchmark: a scratch
// folder, the FTP and HTTP test servers (tests/servers/*.py, run by
// /usr/bin/python3 on 127.0.0.1 and a free port), and the zip and openssl
// command-line tools.

#include "platform/Process.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace renewkit::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

enum class ServerKind { Ftp, Http };

class TestServer {
public:
    // user "-" (HTTP only): no authentication. The password travels in the
    // server's environment, not on its command line.
    // tlsCert and tlsKey (HTTP only): speak HTTPS with them.
    static std::unique_ptr<TestServer> Start(ServerKind kind, const std::string& root,
                                             const std::string& user, const std::string& password,
                                             const std::string& scratch,
                                             const std::string& tlsCert = {},
                                             const std::string& tlsKey = {});
    ~TestServer();
    int port() const { return m_port; }

private:
    TestServer(platform::Process process, std::string stopFile, int port)
        : m_process(std::move(process)), m_stopFile(std::move(stopFile)), m_port(port) {}
    platform::Process m_process;
    std::string m_stopFile;
    int m_port;
};

// Runs a program (no shell), optionally in a folder; its exit code, output
// into *output when given.
int RunTool(const std::vector<std::string>& arguments, const std::string& folder = {},
            std::string* output = nullptr);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A key and self-signed certificate made by openssl, for signing archives.
struct SigningKey {
    std::string key;
    std::string certificate;
    static SigningKey Make(const std::string& folder, const std::string& name);
    // openssl cms -sign -binary -outform DER: file + ".p7s".
    bool Sign(const std::string& file) const;
};

// A test authority (ca) and a server certificate for 127.0.0.1 made by
// openssl in folder; empty texts when openssl failed.
struct TlsFiles {
    std::string ca, cert, key;
    static TlsFiles Make(const std::string& folder);
};

// zip -r of every entry of folder into archive (made afresh).
bool ZipFolder(const std::string& folder, const std::string& archive);

} // namespace renewkit::test
