#pragma once
// CCorvaneApp: the application object. Its whole life is one modal main
// window; this is what it does before and around that window.
//
// Construction (first thing in main): runs the start-up program quillon.
// InitInstance, in this order: sockets (nothing to do here: the sockets
// layer of this system needs no start-up), the profile key, the heartbeat
// message "ANOTHER_INSTANCE", the owner value MainWndHwnd, the named mutex
// "Corvane" (a second start returns at once, silently), the splash (bitmap
// 245), the certificate utility sarnexSSL twice, the engine session, the
// four services, the splash hidden, the main window run modally; it always
// returns false, and the program then ends.
//
// Process-wide until the process ends: the engine session, the services,
// the mutex, the heartbeat thread. The main thread's message filter is
// PreTranslateMessage: each dispatched message (the heartbeat's every
// 4 seconds at least) gives the main window's web servers their turn; the
// commands other programs send (CommandChannel.h) reach the main window
// there too, unless it is busy serving a web request.

#include "app/mainwindow/CorvaneWorkflows.h"
#include "app/program/CommandChannel.h"
#include "app/program/Heartbeat.h"
#include "app/program/SPLASH.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/ApplicationPaths.h"
#include "platform/MessageQueue.h"
#include "platform/NamedMutex.h"

#include <optional>
#include <string>

class CCorvaneDlg;

inline constexpr const char* kHeartbeatMessageName = "ANOTHER_INSTANCE";
inline constexpr const char* kInstanceMutexName = "Corvane";
inline constexpr const char* kProfileKey = "Software\\Corvane\\Corvane\\Control";
inline constexpr const char* kMakerText = "KELVORA (Kelvora Sistemas de Firma Electronica)";

class CCorvaneApp {
public:
    explicit CCorvaneApp(CorvaneWorkflows workflows);
    ~CCorvaneApp();
    CCorvaneApp(const CCorvaneApp&) = delete;
    CCorvaneApp& operator=(const CCorvaneApp&) = delete;

    bool InitInstance();

    // The main thread's message filter; true when the message was handled.
    bool PreTranslateMessage(const platform::Message& message);

    // The shared services; none until start-up made them.
    bridge::Signature::SignatureService* signatureService() const;
    bridge::Certificate::CertificateService* certificateService() const;
    bridge::Certificate::CertificateStoreService* storeService() const;
    bridge::Transport::TransportSignatureService* transportService() const;

    unsigned HeartbeatMessage() const { return m_heartbeatMessage; }
    CCorvaneDlg* MainWindow() const { return m_mainWindow; }
    bool AnotherInstanceRan() const { return m_anotherInstance; }

private:
    CorvaneWorkflows m_workflows;
    ApplicationPaths m_paths;
    CorvaneServices m_services;
    unsigned m_heartbeatMessage = 0;
    SPLASH m_splash;
    std::optional<platform::NamedMutex> m_mutex;
    Heartbeat m_heartbeat;
    CommandChannel m_commands; // commands of other programs, while the window runs
    unsigned m_commandMessage = 0;
    CCorvaneDlg* m_mainWindow = nullptr;
    bool m_anotherInstance = false;
};

// The "%ld" reading of the profile's owner value: a signed decimal number,
// 0 for anything else.
long OwnerHandleFromProfile(const std::string& text);
