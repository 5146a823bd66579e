// The main window's web commands, headless, with the workflows recorded:
// commands 1083, 1082 and 1079 (which no control carries), a stop that
// fails, and the command channel that brings them from other programs.
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/program/CommandChannel.h"

#include "app/language/CorvaneIds.h"
#include "app/mainwindow/tests/MainWindowTestSupport.h"
#include "app/services/CorvaneServices.h"
#include "platform/MessageQueue.h"
#include "platform/PrivateFolder.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace apptest;

namespace {

// The engine is not needed: the servers are recorded, the store only has to exist.
CorvaneServices& Services() {
    // Built once for the whole test program, after a test engine session is opened, and shared by
    // every test.
    static CorvaneServices services = [] {
        EXPECT_NE(bridge::test::OpenTestSession(), nullptr);
        return CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
    }();
    return services;
}

// Records the calls made to the fake servers and seams; stopWorks is what each finish returns, and
// choose is what the certificate choice returns.
struct Servers {
    std::vector<std::string> calls;
    bool stopWorks = true;
    bool choose = true;
};

class WebCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Services();
        paths = ApplicationPaths::ForHome(bridge::test::TestHome());
        // With the settings file removed, the steps below expect the signing server on 8887 and
        // identification on 8889.
        fs::remove(paths.settingsFile);
        // Anything the headless backend reports as a failure fails the test.
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        // The recording workflows are replaced for the two servers and the two identification
        // seams, so each call lands in servers.calls.
        workflows = RecordingWorkflows(recorded);
        workflows.webSignatureServer = {[this](int port) {
                                            servers.calls.push_back("sign start " +
                                                                    std::to_string(port));
                                            return true;
                                        },
                                        [this] {
                                            servers.calls.push_back("sign finish");
                                            return servers.stopWorks;
                                        }};
        workflows.webIdentificationServer = {[this](int port) {
                                                 servers.calls.push_back("identify start " +
                                                                         std::to_string(port));
                                                 return true;
                                             },
                                             [this] {
                                                 servers.calls.push_back("identify finish");
                                                 return servers.stopWorks;
                                             }};
        workflows.chooseIdentificationCertificate = [this](ui::Dialog&, CorvaneServices&) {
            servers.calls.push_back("choose");
            return servers.choose;
        };
        workflows.switchIdentificationSocket = [this](ui::Dialog&, CorvaneServices&) {
            servers.calls.push_back("socket");
        };
    }

    // Creation is checked, not asserted, so a failure is reported and the test goes on.
    std::unique_ptr<CCorvaneDlg> Open() {
        auto window = std::make_unique<CCorvaneDlg>(Services(), workflows, paths);
        EXPECT_TRUE(window->CreateModeless().ok());
        window->ShowWindow(true);
        return window;
    }

    ui::HeadlessBackend backend;
    // Declared after backend, so it is made from a constructed backend and, since members end in
    // reverse order, removed before the backend ends.
    ui::ScopedBackend installed{backend};
    Recorded recorded;
    Servers servers;
    CorvaneWorkflows workflows;
    ApplicationPaths paths;
};

TEST_F(WebCommands, CommandsSwitchWithoutTouchingTheBoxes) {
    auto window = Open();
    struct Step {
        int command;
        bool choose;
        std::vector<std::string> calls;
        bool signature, identification;
    } steps[] = {
        {CCorvaneDlg::CommandWebSignature, true, {"sign start 8887"}, true, false},
        {CCorvaneDlg::CommandWebIdentification, false, {"choose"}, true, false},
        {CCorvaneDlg::CommandWebIdentification,
         true,
         {"choose", "identify start 8889"},
         true,
         true},
        {CCorvaneDlg::CommandWebIdentification, true, {"identify finish"}, true, false},
        {CCorvaneDlg::CommandWebSignature, true, {"sign finish"}, false, false},
        {CCorvaneDlg::CommandIdentificationSocket, true, {"socket"}, false, false},
    };
    // Each command toggles a server: starting identification asks for a certificate first, and a
    // refused choice starts nothing; stopping does not ask.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        servers.calls.clear();
        servers.choose = step.choose;
        window->Command(step.command);
        EXPECT_EQ(servers.calls, step.calls);
        EXPECT_EQ(window->WebSignatureRunning(), step.signature);
        EXPECT_EQ(window->WebIdentificationRunning(), step.identification);
        // Commands change the servers' state but never the check boxes.
        EXPECT_FALSE(window->IsChecked(ids::IDC_WEB_SIGNATURE));
        EXPECT_FALSE(window->IsChecked(ids::IDC_WEB_IDENTIFICATION));
    }
    window->Destroy();
}

TEST_F(WebCommands, AFailedStopLeavesTheServerRunning) {
    auto window = Open();
    // A user click starts the signing server through its start seam.
    window->UserClick(ids::IDC_WEB_SIGNATURE);
    ASSERT_TRUE(window->WebSignatureRunning());
    servers.stopWorks = false;
    window->UserClick(ids::IDC_WEB_SIGNATURE);
    // Finish returned false, so the window still counts the server as running.
    EXPECT_TRUE(window->WebSignatureRunning());
    // The next turn still serves it.
    int turns = 0;
    // The window is destroyed before the serve seam is replaced, and the next Open builds its
    // window from the changed workflows.
    window->Destroy();
    workflows.serveSigningRequest = [&](ui::Dialog&, CorvaneServices&,
                                        const std::function<bool()>& running) {
        turns += running() ? 1 : 0;
    };
    servers.stopWorks = true;
    auto again = Open();
    again->UserClick(ids::IDC_WEB_SIGNATURE);
    // One poll gives one serve turn, and running() reports true inside it.
    again->PollWebServers();
    EXPECT_EQ(turns, 1);
    again->UserClick(ids::IDC_EXIT);
    // Exit stops the server, since its stop now succeeds.
    EXPECT_FALSE(again->WebSignatureRunning());
}

TEST(CommandChannel, OnlyTheThreeCommandsAreTaken) {
    struct Case {
        const char* text;
        std::optional<int> command;
    } cases[] = {{"1079", 1079},          {"1082\n", 1082},       {"1083\r\n", 1083},
                 {"1005", std::nullopt},  {"", std::nullopt},     {"1083 1083", std::nullopt},
                 {"-1083", std::nullopt}, {"1083x", std::nullopt}};
    // A trailing LF or CRLF is accepted; numbers other than the three, empty text, two numbers, a
    // sign and trailing letters all give nothing.
    for (const Case& c : cases)
        EXPECT_EQ(ParseCorvaneCommand(c.text), c.command) << c.text;
}

TEST(CommandChannel, AClientsCommandReachesTheMainQueue) {
    // In the runtime folder, as the program puts it: a socket's path has room
    // for 107 bytes only, and a test home's path may be longer than that.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    // A uniquely named folder inside the runtime folder.
    auto folder = platform::MakeUniqueFolder(std::string(runtime) + "/channel-");
    ASSERT_TRUE(folder);
    const std::string path = *folder + "/corvane-command";
    platform::MessageQueue queue;
    const unsigned message = platform::RegisterMessage(kCommandMessageName);
    CommandChannel channel;
    ASSERT_TRUE(channel.Start(path, queue, message).ok());
    // The socket file must be readable and writable by its owner only, mode 0600.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(SendCorvaneCommand(path, 1083).ok());
    // The send succeeds because the socket accepts the text; the channel drops it, so only two
    // messages arrive.
    ASSERT_TRUE(SendCorvaneCommand(path, 1005).ok()); // taken by the socket, dropped
    ASSERT_TRUE(SendCorvaneCommand(path, 1079).ok());
    std::vector<std::uintptr_t> received;
    // Other messages on the queue are skipped; the loop ends after two commands, or after a
    // 10-second wait with nothing.
    for (platform::Message m; received.size() < 2 && queue.GetFor(m, std::chrono::seconds(10));)
        if (m.id == message)
            received.push_back(m.wParam);
    // The command number travels in wParam, in the order sent.
    EXPECT_EQ(received, (std::vector<std::uintptr_t>{1083, 1079}));
    channel.Stop();
    // After Stop nothing listens, so the send fails.
    EXPECT_FALSE(SendCorvaneCommand(path, 1083).ok());
    fs::remove_all(*folder);
}

} // namespace
