/*
 * Runs the program's start-up around one modal main window. The constructor runs a start-up
 * program, and InitInstance takes the single-instance lock and shows a splash while it runs the
 * certificate utility and opens the engine session and services. It then installs the message
 * filter, starts the command channel and runs the window. While the window runs,
 * PreTranslateMessage hands it commands posted by the channel and polls its web servers.
 */
#include "app/program/CCorvaneApp.h"

#include "app/language/CorvaneIds.h"
#include "app/language/ProgramResources.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/mainwindow/ProgramVersion.h"
#include "bridge/EngineSession.h"
#include "domain/CertificateOids.h"
#include "platform/ProcessCapture.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kStartupOutput = 256;

// The output buffer is filled and then discarded; only running the program matters.
void RunStartupProgram(std::vector<std::string> arguments) {
    char output[kStartupOutput];
    platform::RunAndCapture(arguments, output, sizeof output);
}

} // namespace

// sscanf stops at the first non-digit, so " -5x" gives -5, while empty text or text with no
// leading number gives 0.
long OwnerHandleFromProfile(const std::string& text) {
    long value = 0;
    return std::sscanf(text.c_str(), "%ld", &value) == 1 ? value : 0;
}

CCorvaneApp::CCorvaneApp(CorvaneWorkflows workflows)
    : m_workflows(std::move(workflows)), m_paths(ApplicationPaths::Current()) {
    RunStartupProgram({m_paths.home + "/jre/quillon"});
}

CCorvaneApp::~CCorvaneApp() {
    platform::MessageQueue::Main().SetFilter({});
}

bool CCorvaneApp::InitInstance() {
    // Sockets need no start-up on this system; the profile key is the
    // registry key below.
    m_heartbeatMessage = platform::RegisterMessage(kHeartbeatMessageName);
    std::string owner = "0";
    if (auto key = platform::RegistryKey::Open(kProfileKey))
        if (auto value = key->ReadString("MainWndHwnd"))
            owner = *value;

    // A lock that cannot be made at all does not keep the program from
    // starting, as a mutex that cannot be created does not on Windows.
    auto mutex = platform::NamedMutex::Create(kInstanceMutexName);
    // A second start sets the flag read through AnotherInstanceRan and returns before any splash
    // or engine work.
    if (mutex && mutex->AlreadyExisted()) {
        m_anotherInstance = true;
        return false;
    }
    if (mutex)
        m_mutex.emplace(std::move(*mutex));

    // Without the bitmap the splash is not created, yet Show is still called.
    if (const ui::Image* picture = ProgramResources().Bitmap(ids::IDB_SPLASH))
        m_splash.Create(OwnerHandleFromProfile(owner), *picture);
    m_splash.Show();

    const std::string utility = m_paths.home + "/jre/bin/sarnexSSL";
    {
        char output[kStartupOutput];
        platform::RunAndCapture({utility, "/pdbe", platform::Utf16ToUtf8(domain::oid::kActivation)},
                                output, sizeof output);
        [[maybe_unused]] const long answer = std::strtol(output, nullptr, 10);
    }
    RunStartupProgram({utility});

    bridge::OpenEngineSession();
    m_services = CorvaneServices::Create(kMakerText, "Corvane v. " + ProgramVersion());
    m_splash.Hide();

    platform::MessageQueue::Main().SetFilter(
        [this](const platform::Message& message) { return PreTranslateMessage(message); });
    m_commandMessage = platform::RegisterMessage(kCommandMessageName);
    // Without a private runtime folder no channel is started and nothing is printed; a failed
    // Start is only reported, and the program runs on.
    if (auto path = CommandChannelPath(); path) {
        if (auto started =
                m_commands.Start(*path, platform::MessageQueue::Main(), m_commandMessage);
            !started)
            std::printf("Corvane: no command channel: %s\n", started.error().context.c_str());
    }
    {
        CCorvaneDlg window(m_services, m_workflows, m_paths, [this] {
            m_heartbeat.Start(platform::MessageQueue::Main(), m_heartbeatMessage);
        });
        // The pointer names the window only while DoModal runs, so PreTranslateMessage never
        // reaches it before or after its life on this stack.
        m_mainWindow = &window;
        window.DoModal();
        m_mainWindow = nullptr;
    }
    // The listener thread posts to the main queue, so it is joined before the function returns.
    m_commands.Stop();
    m_splash.Destroy();
    return false;
}

bool CCorvaneApp::PreTranslateMessage(const platform::Message& message) {
    // The window system translates its own events; what runs here is the
    // poll. A text thrown while it runs is written out and the message
    // counts as not handled.
    try {
        // A command that arrives while the window is busy is not delivered; it falls through to
        // the poll and counts as not handled.
        if (m_mainWindow != nullptr && m_commandMessage != 0 && message.id == m_commandMessage &&
            !m_mainWindow->Busy()) {
            m_mainWindow->Command(static_cast<int>(message.wParam));
            return true;
        }
        if (m_mainWindow != nullptr)
            m_mainWindow->PollWebServers();
    } catch (const char* text) {
        std::printf("%s\n", text);
    }
    return false;
}

bridge::Signature::SignatureService* CCorvaneApp::signatureService() const {
    return m_services.signatureService();
}
bridge::Certificate::CertificateService* CCorvaneApp::certificateService() const {
    return m_services.certificateService();
}
bridge::Certificate::CertificateStoreService* CCorvaneApp::storeService() const {
    return m_services.storeService();
}
bridge::Transport::TransportSignatureService* CCorvaneApp::transportService() const {
    return m_services.transportService();
}
