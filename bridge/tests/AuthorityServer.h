#pragma once
// The local authority serving on loopback for a test: started on free ports
// over a data folder, its first lines (written to a log file) read for the
// ports. It is ended with SIGTERM when the object goes; `timeout` ends it
// anyway after two minutes should the test process die first.

#include "platform/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace bridge::test {

class AuthorityServer {
public:
    AuthorityServer(const std::string& command, const std::string& data,
                    const std::filesystem::path& log)
        : m_log(log) {
        const std::vector<std::string> args = {"timeout", "120", command,         "serve",
                                               "--data",  data,  "--ignore-stdin"};
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        platform::StartOptions options;
        options.outputDescriptor = fd;
        auto started = platform::Process::Start(args, options);
        ::close(fd);
        if (started)
            m_process.emplace(std::move(*started));
        m_port = WaitFor("port");
        m_tlsPort = m_port != 0 ? WaitFor("tls-port") : 0;
    }
    ~AuthorityServer() {
        if (!m_process || m_process->Id() <= 0)
            return;
        ::kill(m_process->Id(), SIGTERM);
        (void)m_process->Wait();
    }
    AuthorityServer(const AuthorityServer&) = delete;
    AuthorityServer& operator=(const AuthorityServer&) = delete;

    bool ready() const { return m_tlsPort != 0; }
    // The admin interface (loopback HTTP), ending in "/".
    std::string Admin() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // The subscribers' interface (HTTPS), ending in "/".
    std::string Subscribers() const {
        return "https://127.0.0.1:" + std::to_string(m_tlsPort) + "/";
    }
    std::string Log() const {
        std::ifstream in(m_log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The admin token the authority printed at its start (for POST actions).
    std::string Token() const {
        std::smatch m;
        const std::string text = Log();
        static const std::regex line("(^|\n)token ([^\n]+)\n");
        return std::regex_search(text, m, line) ? std::string(m[2]) : std::string();
    }

    // curl's arguments for an admin action (POST with the token) at path below
    // Admin(); the caller adds its fields. The token goes in a header file
    // beside the log (0600), never on a command line.
    std::vector<std::string> AdminCall(const std::string& path) const {
        const std::filesystem::path header = m_log.string() + ".admin-header";
        if (!std::filesystem::exists(header)) {
            const int fd = ::open(header.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            const std::string line = "X-Authority-Token: " + Token() + "\n";
            if (fd < 0 || ::write(fd, line.data(), line.size()) != ssize_t(line.size()))
                ADD_FAILURE() << "cannot write " << header;
            if (fd >= 0)
                ::close(fd);
        }
        return {"curl", "-sS", "-f", "-X", "POST", "-H", "@" + header.string(), Admin() + path};
    }

private:
    // The number after "<key> " in the log, 0 if it does not come in 20 s.
    int WaitFor(const std::string& key) {
        const std::regex line("(^|\n)" + key + " ([0-9]+)\n");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_process && std::chrono::steady_clock::now() < deadline) {
            std::smatch m;
            const std::string text = Log();
            if (std::regex_search(text, m, line))
                return std::stoi(m[2]);
            if (auto ended = m_process->TryWait(); ended && *ended)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no '" << key << "' from the authority: " << Log();
        return 0;
    }

    std::optional<platform::Process> m_process;
    std::filesystem::path m_log;
    int m_port = 0;
    int m_tlsPort = 0;
};

} // namespace bridge::test
