// renewkit_bench: downloads one 200 MB update archive over loopback FTP and
// HTTP through renewkit (as an updater does: fetch, signature check,
// unpacking) and with the curl command line, and prints the throughput of
// each and their ratio. renewkit's transfer time runs from the call to the
// end of the archive's transfer (connection, login, listing, fetch); curl's
// is its whole run (start, connection, login, fetch). A benchmark, not a test: run it by hand.
//
//   renewkit_bench [megabytes]
#include "renewkit/tests/helpers/TestServers.h"
#include "renewkit/updater/UpdaterHost.h"

#include "platform/Environment.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace renewkit;
using namespace renewkit::test;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct Figures {
    double transfer = 0; // call to DOWNLOAD_END: connect, log in, list, fetch
    double total = 0;    // the whole downloadUpdate call
    bool ok = false;
};

Figures RunRenewKit(const std::string& scratch, const std::string& config, uint32_t protocol,
                    const std::string& source) {
    Figures figures;
    auto host = UpdaterHost::Load(RENEWKIT_LIBRARY);
    if (!host) {
        std::fprintf(stderr, "%s\n", host.error().context.c_str());
        return figures;
    }
    Clock::time_point begin{}, end{};
    (*host)->OnNotification = [&](unsigned message, const TUpdNotification& record) {
        if (message == UPD_DOWNLOAD_BEGIN)
            begin = Clock::now();
        if (message == UPD_DOWNLOAD_END)
            end = Clock::now();
        if (message == UPD_ERROR)
            std::fprintf(stderr, "error: %s\n", record.message);
    };
    fs::remove_all(scratch + "/local");
    fs::path previous = fs::current_path();
    fs::current_path(source);
    (*host)->Init("bench-pw", scratch, config, RENEWKIT_LIBRARY_FOLDER, 1, protocol);
    auto start = Clock::now();
    figures.ok = (*host)->Download() == 1;
    figures.total = Seconds(start, Clock::now());
    figures.transfer = Seconds(start, end);
    (void)begin;
    (*host)->End();
    fs::current_path(previous);
    return figures;
}

double RunCurl(const std::string& scratch, const std::string& url, bool ftp) {
    // The login goes in a config file, not on curl's command line.
    WriteFile(scratch + "/curl.cfg", "user = \"updater:bench-pw\"\n");
    std::vector<std::string> arguments = {
        "curl", "-s", "-S", "-K", scratch + "/curl.cfg", "-o", scratch + "/curl.out", url};
    if (ftp)
        arguments.insert(arguments.begin() + 1, {"--ftp-port", "-"});
    else
        arguments.insert(arguments.begin() + 1, "--http1.0");
    auto start = Clock::now();
    std::string output;
    int code = RunTool(arguments, {}, &output);
    double seconds = Seconds(start, Clock::now());
    if (code != 0)
        std::fprintf(stderr, "curl failed (%d): %s\n", code, output.c_str());
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    ScratchFolder scratch;
    std::string source = scratch / "source";
    std::string version = source + "/A/1.1";
    fs::create_directories(version);
    fs::create_directories(scratch / "content");

    // Random bytes do not compress: the archive is as big as its content.
    {
        std::string block(1 << 20, '\0');
        std::mt19937_64 random(42);
        std::FILE* out = std::fopen((scratch / "content/big.bin").c_str(), "wb");
        for (size_t m = 0; m < megabytes; ++m) {
            for (size_t i = 0; i + 8 <= block.size(); i += 8) {
                uint64_t value = random();
                std::memcpy(&block[i], &value, 8);
            }
            std::fwrite(block.data(), 1, block.size(), out);
        }
        std::fclose(out);
        WriteFile(scratch / "content/update.scr", "APPL|bench\n");
    }
    if (RunTool({"zip", "-q", "-0", "-r", version + "/update.zip", "."}, scratch / "content") != 0)
        return 1;
    fs::remove_all(scratch / "content");
    SigningKey key = SigningKey::Make(scratch.path(), "bench");
    if (!key.Sign(version + "/update.zip"))
        return 1;
    WriteFile(source + "/A/currentversion", "1.1\r\n");
    double size = static_cast<double>(fs::file_size(version + "/update.zip")) / (1 << 20);
    (void)platform::WriteEnvironment("KELVORA_REGISTRY_DIR", scratch.path());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY"})
        (void)platform::WriteEnvironment(name, std::nullopt);

    std::printf("archive: %.1f MiB over loopback\n", size);
    std::printf("%-5s %12s %12s %12s %14s %8s\n", "", "curl MiB/s", "renewkit", "(transfer)",
                "renewkit total", "ratio");
    for (ServerKind kind : {ServerKind::Ftp, ServerKind::Http}) {
        bool ftp = kind == ServerKind::Ftp;
        auto server = TestServer::Start(kind, source, "updater", "bench-pw", scratch.path());
        if (!server)
            return 1;
        std::string port = std::to_string(server->port());
        std::string config = scratch / "bench.ini";
        std::string settings = "[bench.ini]\nPathUpdateFiles=" + scratch / "local" +
                               "\nUser=updater\nTrustAnchorFile=" + key.certificate +
                               // The old signature over the archive: no authority needed here.
                               "\nAcceptArchiveSignature=1\n";
        settings += ftp ? "Host=127.0.0.1\nPort=" + port + "\n"
                        : "Host=127.0.0.1:" + port + "\nUseAuthentication=True\n";
        WriteFile(config, settings + "[A]\nDownVer=1.0\n");
        std::string url = ftp ? "ftp://127.0.0.1:" + port + "/A/1.1/update.zip"
                              : "http://127.0.0.1:" + port + "/A/1.1/update.zip";
        double curl = RunCurl(scratch.path(), url, ftp);
        Figures ours = RunRenewKit(scratch.path(), "bench.ini", ftp ? 1 : 2, source);
        if (!ours.ok) {
            std::fprintf(stderr, "renewkit download failed\n");
            return 1;
        }
        std::printf("%-5s %12.1f %12.1f %12.2fs %13.2fs %8.2f\n", ftp ? "FTP" : "HTTP", size / curl,
                    size / ours.transfer, ours.transfer, ours.total,
                    (size / ours.transfer) / (size / curl));
    }
    std::printf("ratio = renewkit transfer throughput / curl throughput; total adds signature "
                "check and unpacking\n");
    return 0;
}
