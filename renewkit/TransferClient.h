#pragma once
// The FTP and HTTP clients of the transfer module, over libcurl.
//
// One client holds one libcurl handle, so an FTP control connection stays
// open from Connect to Disconnect. Every transfer reports to TransferEvents:
// WorkBegin once data starts (with the size the client expects, 0 when it
// does not know it), Work with the bytes so far on every progress tick
// (ticks come with data and about once a second without), WorkEnd after a
// complete transfer. Abort (from inside an event, or from a message
// handler run by one) makes the running transfer stop with an error.
//
// Texts (listings, version texts) are held in memory up to
// kMaxTextAnswerBytes; files are written to disk as they arrive, up to
// ClientOptions::maxFileBytes. A longer answer fails the request with a text
// that names the limit.
//
// Failures return the client's error text.

#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace renewkit {

class TransferEvents {
public:
    virtual ~TransferEvents() = default;
    virtual void WorkBegin(uint64_t expected) = 0;
    virtual void Work(uint64_t soFar) = 0;
    virtual void WorkEnd() = 0;
    virtual void Status(bool connected) = 0;
};

struct ProxyEndpoint {
    std::string host; // empty: no proxy
    int port = 0;
};

struct ClientOptions {
    std::string host; // may carry ":port" for HTTP, and "https://" or "http://"
    int port = 0;     // FTP only
    std::string user;
    std::string password;
    bool authenticate = false; // HTTP basic authentication
    ProxyEndpoint proxy;
    long timeoutMs = 10000;
    std::string caFile;        // HTTPS: certificates to trust (PEM); empty: the system's
    uint64_t maxFileBytes = 0; // the most a file download may bring; 0: no limit
};

// Listings and version texts are small: an answer past this fails.
inline constexpr uint64_t kMaxTextAnswerBytes = 64 * 1024;

class CurlHandle;

// Results of the clients: a value or the client's error text.
template <typename T> using TransferResult = platform::Result<T>;

class TransferClient {
public:
    TransferClient(ClientOptions options, TransferEvents& events);
    virtual ~TransferClient();
    TransferClient(const TransferClient&) = delete;
    TransferClient& operator=(const TransferClient&) = delete;

    void Abort() { m_aborted = true; }
    bool Connected() const { return m_connected; }
    virtual void Disconnect();

protected:
    enum class Report { Expected, Unknown };
    // Runs one request on url; received bytes go to `text` or to `file`.
    platform::Result<void> Perform(const std::string& url, std::string* text,
                                   const std::string* file, Report report, bool headOnly = false);
    std::string EscapeSegment(const std::string& segment) const;
    void SetConnected(bool connected);

    ClientOptions m_options;
    TransferEvents& m_events;
    std::unique_ptr<CurlHandle> m_curl;
    bool m_aborted = false;
    bool m_connected = false;

    friend class CurlHandle;
};

class FtpClient : public TransferClient {
public:
    using TransferClient::TransferClient;

    // Logs in (connect and login within the timeout).
    platform::Result<void> Connect();
    // The names of the sub-folders of the folder `path` (below "/"); `missing`
    // is set when the folder cannot be entered.
    platform::Result<std::vector<std::string>> ListFolders(const std::string& path, bool& missing);
    platform::Result<uint64_t> Size(const std::string& path);
    // Binary, active data connection, overwriting the local file.
    platform::Result<void> Get(const std::string& path, const std::string& localFile);

    // Names of the folder entries of a detailed (Unix or DOS style) listing.
    static std::vector<std::string> FoldersOfListing(const std::string& listing);

private:
    std::string Url(const std::string& path, bool folder) const;
};

class HttpClient : public TransferClient {
public:
    using TransferClient::TransferClient;

    platform::Result<std::string> GetText(const std::string& path);
    platform::Result<void> GetFile(const std::string& path, const std::string& localFile);

private:
    std::string Url(const std::string& path) const;
};

} // namespace renewkit
