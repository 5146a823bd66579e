#pragma once
// The real SMTP server of the tests (tests/data/smtp_server.py, aiosmtpd
// under Debian's python3) on 127.0.0.1 and a free port; it stores every
// message it accepts into a folder. Stopped when this object goes (and by
// itself after two minutes).

#include "platform/Environment.h"
#include "platform/Process.h"
#include "platform/ProcessCapture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace mail::testing {

inline std::string TestDataPath(const std::string& name) {
    return std::string(CORVANE_MAIL_TEST_DATA) + "/" + name;
}

inline std::string TestPython() {
    return CORVANE_MAIL_TEST_PYTHON;
}

class AiosmtpdServer {
public:
    // cert and key: offer STARTTLS with them, or with implicit speak TLS
    // from the first byte.
    AiosmtpdServer(std::string folder, const std::string& user, const std::string& password,
                   const std::string& cert = {}, const std::string& key = {}, bool implicit = false)
        : m_folder(std::move(folder)) {
        std::vector<std::string> args = {TestPython(), TestDataPath("smtp_server.py"), m_folder,
                                         user, password};
        if (!cert.empty()) {
            args.push_back(cert);
            args.push_back(key);
            if (implicit)
                args.push_back("implicit");
        }
        auto started = platform::Process::Start(args);
        if (!started)
            return;
        m_process.emplace(std::move(*started));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream portFile(m_folder + "/port");
            if (portFile >> m_port)
                return;
            if (auto ended = m_process->TryWait(); ended && *ended)
                return; // it died
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~AiosmtpdServer() {
        // Id() is -1 once the child has been reaped; kill(-1) would signal
        // every process we may signal.
        if (!m_process || m_process->Id() <= 0)
            return;
        ::kill(m_process->Id(), SIGTERM);
        (void)m_process->Wait();
    }

    int Port() const { return m_port; } // 0 when it did not start
    // How many messages it has stored; the last is MessagePath(MessageCount()).
    int MessageCount() const {
        int count = 0;
        while (std::filesystem::exists(MessagePath(count + 1)))
            ++count;
        return count;
    }
    std::string MessagePath(int n) const {
        return m_folder + "/message-" + std::to_string(n) + ".eml";
    }
    std::string TlsPath(int n) const { return m_folder + "/message-" + std::to_string(n) + ".tls"; }
    std::string EnvelopePath(int n) const {
        return m_folder + "/message-" + std::to_string(n) + ".envelope";
    }

private:
    std::string m_folder;
    std::optional<platform::Process> m_process;
    int m_port = 0;
};

// What Python's email package reads from a stored message: parse_mail.py
// (the headers as they are, the parts), or decode_mail.py (the texts a
// reader sees).
inline std::vector<std::string> ParseStoredMail(const std::string& path,
                                                const std::string& script = "parse_mail.py") {
    std::vector<char> out(1 << 16);
    const int code =
        platform::RunAndCapture({TestPython(), TestDataPath(script), path}, out.data(), out.size());
    std::vector<std::string> lines;
    std::string text(out.data());
    if (code != 0)
        return {script + " failed: " + text};
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace mail::testing
