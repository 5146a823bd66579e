// libcurl under the module's two clients. Each request runs to its end on
// the caller's thread; libcurl's progress callback is where the module's
// events come from and where an abort is noticed.
#include "renewkit/TransferClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <sstream>

namespace renewkit {

// Owns one libcurl easy handle, which stays null when curl_easy_init fails; Perform checks get()
// for that before each request.
class CurlHandle {
public:
    CurlHandle() : m_handle(curl_easy_init()) {}
    ~CurlHandle() {
        if (m_handle)
            curl_easy_cleanup(m_handle);
    }
    CURL* get() const { return m_handle; }

    // Per-request state shared by Write and Progress through libcurl's user pointers; it lives on
    // Perform's stack for exactly one curl_easy_perform.
    struct Sink {
        TransferClient* client = nullptr;
        std::string* text = nullptr;
        std::FILE* file = nullptr;
        bool begun = false;
        // When false, WorkBegin receives 0 instead of the total libcurl announces; FTP requests
        // pass Report::Unknown.
        bool reportExpected = true;
        bool writeFailed = false;
        // Counts every byte handed to Write, including the piece that crosses the limit.
        uint64_t received = 0;
        uint64_t limit = 0; // 0: none
        bool tooLarge = false;
    };

    // Returning anything but bytes makes libcurl stop with a write error. With limit 100 and 90
    // bytes already received, a 20-byte piece brings received to 110, so tooLarge is set and none
    // of that piece is kept.
    static size_t Write(char* data, size_t size, size_t count, void* context) {
        auto* sink = static_cast<Sink*>(context);
        size_t bytes = size * count;
        sink->received += bytes;
        if (sink->limit != 0 && sink->received > sink->limit) {
            sink->tooLarge = true;
            return 0; // ends the transfer
        }
        if (sink->text)
            sink->text->append(data, bytes);
        if (sink->file && std::fwrite(data, 1, bytes, sink->file) != bytes) {
            sink->writeFailed = true;
            return 0;
        }
        return bytes;
    }

    // WorkBegin fires once, on the first call where a total is known or bytes have arrived; later
    // calls report bytes so far. A nonzero return makes libcurl end with
    // CURLE_ABORTED_BY_CALLBACK, which Perform turns into the cancel text.
    static int Progress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* sink = static_cast<Sink*>(context);
        TransferClient& client = *sink->client;
        if (!sink->begun && (total > 0 || now > 0)) {
            sink->begun = true;
            client.m_events.WorkBegin(
                sink->reportExpected && total > 0 ? static_cast<uint64_t>(total) : 0);
        }
        // After an abort no more Work events are sent, only the nonzero return.
        if (sink->begun && !client.m_aborted)
            client.m_events.Work(static_cast<uint64_t>(now));
        return client.m_aborted ? 1 : 0;
    }

private:
    CURL* m_handle;
};

TransferClient::TransferClient(ClientOptions options, TransferEvents& events)
    : m_options(std::move(options)), m_events(events), m_curl(std::make_unique<CurlHandle>()) {}

TransferClient::~TransferClient() = default;

// Status is sent only on a change, so repeated calls with the same state report nothing.
void TransferClient::SetConnected(bool connected) {
    if (m_connected == connected)
        return;
    m_connected = connected;
    m_events.Status(connected);
}

void TransferClient::Disconnect() {
    // A fresh handle drops the cached connections of the old one.
    m_curl = std::make_unique<CurlHandle>();
    // Status(false) follows only when the client was connected.
    SetConnected(false);
}

// Percent-encodes one path piece, so "a b" becomes "a%20b" and a '/' inside it cannot add a folder
// level; an escape failure yields an empty string.
std::string TransferClient::EscapeSegment(const std::string& segment) const {
    char* escaped =
        curl_easy_escape(m_curl->get(), segment.c_str(), static_cast<int>(segment.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

// Runs one request to its end: text collects the body, file receives it on disk, headOnly asks for
// no body. A failure carries the CURLcode and a text for the host.
platform::Result<void> TransferClient::Perform(const std::string& url, std::string* text,
                                               const std::string* file, Report report,
                                               bool headOnly) {
    CURL* curl = m_curl->get();
    if (!curl)
        return platform::Error{ENOMEM, "No se ha podido crear el cliente de transferencia"};
    // Clears an earlier abort so every request starts uncancelled.
    m_aborted = false;
    CurlHandle::Sink sink;
    sink.client = this;
    sink.text = text;
    sink.reportExpected = report == Report::Expected;
    // Files use maxFileBytes (0 means none), text answers kMaxTextAnswerBytes, header-only
    // requests no limit.
    sink.limit = file ? m_options.maxFileBytes : text ? kMaxTextAnswerBytes : 0;
    std::FILE* out = nullptr;
    if (file) {
        std::remove(file->c_str());
        out = std::fopen(file->c_str(), "wb");
        if (!out)
            return platform::Error::FromErrno("No se puede crear " + *file);
        sink.file = out;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    // Drops the previous request's options on the reused handle while its cached connections stay
    // open.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_options.timeoutMs);
    // Whole seconds, rounded up: 2500 ms gives 3 s.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, (m_options.timeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, m_options.timeoutMs);
    // Transfers that stall for a whole timeout end with an error.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Below one byte per second for three times the rounded timeout fails the transfer: 2500 ms
    // gives 9 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, (m_options.timeoutMs + 999) / 1000 * 3);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHandle::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Turns on the transfer callback, which carries the progress events and the cancel check.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlHandle::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    if (headOnly)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Bigger pieces: fewer progress events and writes for big archives.
    if (file)
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    // Set whenever either is non-empty; for HTTP they are cleared again below unless
    // authentication is on.
    if (!m_options.user.empty() || !m_options.password.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_options.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_options.password.c_str());
    }
    // Only the proxy we were given: never one from the environment.
    std::string proxy;
    if (!m_options.proxy.host.empty())
        proxy = "http://" + m_options.proxy.host + ":" + std::to_string(m_options.proxy.port);
    // An empty string here makes libcurl use no proxy at all.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    // Only a lowercase "ftp:" prefix counts; FtpClient::Url always builds one.
    bool ftp = url.rfind("ftp:", 0) == 0;
    if (ftp) {
        // The port option applies to FTP only; HTTP takes its port from the host text.
        curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(m_options.port));
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-"); // active data connections
        // Binary mode, so archives arrive byte for byte.
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        // An FTP proxy is reached by a tunnel through it.
        if (!proxy.empty())
            curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    } else {
        // HTTP/1.0 closes the connection after each request, matching the disconnect reported
        // after perform.
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Status 400 and above becomes an error, so an error page is never kept as the fetched
        // file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        // Without authentication the credentials set above are removed, so none is sent.
        if (!m_options.authenticate) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, nullptr);
            curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
        } else {
            // Redirections to another host get no password.
            curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
        }
        // The first request may use only http or https.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirections may go up to HTTPS, never down from it.
        const bool secure = url.rfind("https:", 0) == 0;
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        if (!m_options.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.caFile.c_str());
    }
    // HTTP counts as connected only during a request; FTP's state comes from Connect and
    // Disconnect.
    if (!ftp)
        SetConnected(true);
    CURLcode code = curl_easy_perform(curl);
    // Closing flushes the file and can still fail, for example on a full disk; that counts only if
    // the transfer itself succeeded.
    if (out && std::fclose(out) != 0 && code == CURLE_OK)
        code = CURLE_WRITE_ERROR;
    if (!ftp)
        SetConnected(false); // HTTP/1.0: one request per connection
    // WorkEnd is sent only after a WorkBegin, so begin and end always pair.
    if (code == CURLE_OK) {
        if (sink.begun)
            m_events.WorkEnd();
        return {};
    }
    // Later texts win: an exceeded limit ends as a write error from libcurl, yet the limit text is
    // the one reported.
    std::string message = errorText[0] ? errorText : curl_easy_strerror(code);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        message = "Operación cancelada";
    if (sink.writeFailed && file)
        message = "Error al escribir " + *file;
    if (sink.tooLarge)
        message = "La respuesta de " + url + " supera el límite de " + std::to_string(sink.limit) +
                  " bytes";
    // The code is the CURLcode; ListFolders compares it with CURLE_REMOTE_ACCESS_DENIED.
    return platform::Error{static_cast<int>(code), message};
}

// FTP -----------------------------------------------------------------------

std::string FtpClient::Url(const std::string& path, bool folder) const {
    // "%2F" first: change to the server's root "/", then folder by folder.
    std::string url = "ftp://" + m_options.host + "/%2F";
    std::string segment;
    std::string escaped;
    // Empty pieces from leading or doubled slashes are dropped.
    for (char c : path) {
        if (c == '/') {
            if (!segment.empty())
                escaped += EscapeSegment(segment) + "/";
            segment.clear();
        } else {
            segment += c;
        }
    }
    if (!segment.empty())
        escaped += EscapeSegment(segment) + (folder ? "/" : "");
    return url + escaped;
}

// A header-only request on the root tests the login; Perform never marks FTP connected, so it is
// done here after success.
platform::Result<void> FtpClient::Connect() {
    auto done = Perform("ftp://" + m_options.host + "/", nullptr, nullptr, Report::Unknown, true);
    if (!done)
        return done;
    SetConnected(true);
    return {};
}

// Denied access, which libcurl also reports when it cannot change into a folder, is taken as a
// missing folder: an empty list with missing set, not an error.
platform::Result<std::vector<std::string>> FtpClient::ListFolders(const std::string& path,
                                                                  bool& missing) {
    missing = false;
    std::string listing;
    auto done = Perform(Url(path, true), &listing, nullptr, Report::Unknown);
    if (!done) {
        if (done.error().code == CURLE_REMOTE_ACCESS_DENIED) {
            missing = true;
            return std::vector<std::string>{};
        }
        return done.error();
    }
    return FoldersOfListing(listing);
}

// The header-only request yields the size; an unknown length (-1) is returned as 0.
platform::Result<uint64_t> FtpClient::Size(const std::string& path) {
    auto done = Perform(Url(path, false), nullptr, nullptr, Report::Unknown, true);
    if (!done)
        return done.error();
    curl_off_t size = -1;
    curl_easy_getinfo(m_curl->get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return static_cast<uint64_t>(size < 0 ? 0 : size);
}

platform::Result<void> FtpClient::Get(const std::string& path, const std::string& localFile) {
    return Perform(Url(path, false), nullptr, &localFile, Report::Unknown);
}

// Keeps only folder entries of Unix or DOS listings; files, links and unknown lines are skipped.
std::vector<std::string> FtpClient::FoldersOfListing(const std::string& listing) {
    std::vector<std::string> folders;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string field;
        if (line[0] == 'd') {
            // Unix style: mode links owner group size month day time name
            for (int i = 0; i < 8 && fields >> field; ++i) {
            }
            std::string name;
            std::getline(fields, name);
            size_t start = name.find_first_not_of(' ');
            if (start == std::string::npos)
                continue;
            name = name.substr(start);
            if (name != "." && name != "..")
                folders.push_back(name);
        } else if (line.find("<DIR>") != std::string::npos) {
            // DOS style: date time <DIR> name
            size_t at = line.find("<DIR>") + 5;
            size_t start = line.find_first_not_of(' ', at);
            if (start == std::string::npos)
                continue;
            std::string name = line.substr(start);
            if (name != "." && name != "..")
                folders.push_back(name);
        }
    }
    return folders;
}

// HTTP ----------------------------------------------------------------------

std::string HttpClient::Url(const std::string& path) const {
    std::string escaped;
    std::string segment;
    for (char c : path + "/") {
        if (c == '/') {
            // Appended piece by piece: GCC 12's -Wrestrict misreads `"/" + string` at -O3.
            if (!segment.empty()) {
                escaped += '/';
                escaped += EscapeSegment(segment);
            }
            segment.clear();
        } else {
            segment += c;
        }
    }
    // A host given with its scheme (https://host:port) is used as given.
    std::string base = m_options.host;
    if (base.rfind("https://", 0) != 0 && base.rfind("http://", 0) != 0)
        base = "http://" + base;
    // Trailing slashes go because every escaped piece starts with its own '/'.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + escaped;
}

// The body is kept in memory, capped at kMaxTextAnswerBytes, with the announced size reported to
// WorkBegin.
platform::Result<std::string> HttpClient::GetText(const std::string& path) {
    std::string text;
    auto done = Perform(Url(path), &text, nullptr, Report::Expected);
    if (!done)
        return done.error();
    return text;
}

platform::Result<void> HttpClient::GetFile(const std::string& path, const std::string& localFile) {
    return Perform(Url(path), nullptr, &localFile, Report::Expected);
}

} // namespace renewkit
