// The SMTP client's deadlines against a hostile server on loopback
// (tests/data/hostile_smtp_server.py): a reply dripped a byte at a time, and
// a server slow on every command, cannot hold the client past the command's
// or the session's deadline.

#include "app/mail/CSMTP.h"

#include "app/mail/tests/AiosmtpdServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using mail::Authenticate;
using mail::Built;
using mail::CSMTP;

class HostileSmtpServer {
public:
    HostileSmtpServer(const std::string& mode, const std::string& interval) {
        m_folder = std::filesystem::current_path() / ("hostile-smtp-" + mode);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        const std::string portFile = (m_folder / "port").string();
        auto started = platform::Process::Start(
            {mail::testing::TestPython(), mail::testing::TestDataPath("hostile_smtp_server.py"),
             mode, interval, portFile});
        if (!started)
            return;
        m_process.emplace(std::move(*started));
        for (int i = 0; i < 400 && m_port == 0; ++i) {
            std::ifstream(portFile) >> m_port;
            if (m_port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~HostileSmtpServer() {
        if (m_process && m_process->Id() > 0) {
            ::kill(m_process->Id(), SIGTERM);
            (void)m_process->Wait();
        }
    }
    int Port() const { return m_port; }

private:
    std::filesystem::path m_folder;
    std::optional<platform::Process> m_process;
    int m_port = 0;
};

TEST(SmtpDeadlines, AReplyDrippedAByteAtATimeMeetsTheCommandsDeadline) {
    // A byte every 0.2 s: no single read waits long, the reply never ends.
    HostileSmtpServer server("drip", "0.2");
    ASSERT_NE(server.Port(), 0);
    CSMTP smtp("127.0.0.1", server.Port());
    smtp.SetReplyTimeout(1500);
    EXPECT_FALSE(smtp.ConnectServer("", "", Authenticate::No));
    EXPECT_EQ(smtp.LastErrorText(), "El servidor SMTP no ha respondido en 2 segundos.");
    EXPECT_FALSE(smtp.IsConnected());
}

TEST(SmtpDeadlines, ASlowServerMeetsTheSessionsDeadline) {
    // Every answer 0.3 s late, each well inside the command's deadline; the
    // envelope alone needs more than the whole session may take.
    HostileSmtpServer server("slow", "0.3");
    ASSERT_NE(server.Port(), 0);
    mail::CMailMessage message;
    message.m_senderAddress = "eva@x.es";
    message.m_subject = "S";
    for (int i = 0; i < 20; ++i)
        message.AppendRecipient("r" + std::to_string(i) + "@x.es", "", mail::CMailMessage::kTo);
    message.m_body = "texto\r\n";
    message.BuildMessageText();
    CSMTP smtp("127.0.0.1", server.Port());
    smtp.SetReplyTimeout(5000);
    smtp.SetSessionTimeout(2000);
    ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No)) << smtp.LastErrorText();
    EXPECT_FALSE(smtp.SubmitMessage(message, Built::Yes));
    EXPECT_EQ(smtp.LastErrorText(), "La sesión con el servidor SMTP ha superado 2 segundos.");
    EXPECT_FALSE(smtp.DisconnectServer());
}

} // namespace
