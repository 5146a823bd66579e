// Composes a message with one large attachment and prints the time and the
// peak memory next to base64(1) encoding the same file. Not a test.
//
//   mail_benchmark [megabytes=100] [folder=current folder]

#include "app/mail/ComposeAndSend.h"
#include "app/mail/DataBody.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds (user + system) used so far; on a busy machine these compare
// better than wall-clock times.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is the peak resident size so far, in kibibytes on Linux, hence the division by 1024
// for MiB below.
long PeakKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    // atol gives 0 for a non-number, and then the loop writes nothing and the attachment is an
    // empty file.
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const std::string folder = argc > 2 ? argv[2] : ".";
    const std::string path = folder + "/mail-benchmark-attachment.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // A fixed seed writes the same bytes on every run.
        std::mt19937_64 random(7);
        // 1 << 17 words of 8 bytes is 1 MiB per block. The loop writes whole blocks until
        // megabytes << 20 bytes are reached: 100 gives 100 blocks.
        std::vector<unsigned long long> block(1 << 17);
        for (long written = 0; written < megabytes << 20;
             written += static_cast<long>(block.size() * 8)) {
            for (auto& v : block)
                v = random();
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size() * 8));
        }
    }
    // Peak before composing, while only the 1 MiB block has been held so far.
    const long baseline = PeakKiB(RUSAGE_SELF);

    double cpu = CpuSeconds(RUSAGE_SELF);
    auto start = std::chrono::steady_clock::now();
    auto message = mail::ComposeMessage("s@example.org", "", "a@example.org", "Benchmark",
                                        "Adjunto.", {path}, "", 0);
    message->BuildMessageText();
    const double compose = Seconds(start);
    const double composeCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    cpu = CpuSeconds(RUSAGE_SELF);
    // Taken before streaming so the built body size and the streamed byte count are reported
    // apart.
    const size_t bodySize = message->m_body.size();

    start = std::chrono::steady_clock::now();
    size_t sent = 0;
    // The callback only adds up piece sizes and returns true; nothing leaves the process, so the
    // timing covers the copy alone.
    mail::PrepareDataBody(message->m_body, [&sent](std::string_view piece) {
        sent += piece.size();
        return true;
    });
    const double prepare = Seconds(start);
    const double prepareCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    // Read while the message still exists, so the peak covers both composing and streaming.
    const long peak = PeakKiB(RUSAGE_SELF);
    // Released before base64 starts.
    message.reset();

    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::StartOptions options;
    options.outputDescriptor = devNull;
    start = std::chrono::steady_clock::now();
    auto child = platform::Process::Start({"base64", path}, options);
    if (!child) {
        std::fprintf(stderr, "base64: %s\n", child.error().context.c_str());
        return 1;
    }
    const auto code = child->Wait();
    const double tool = Seconds(start);
    // RUSAGE_CHILDREN counts only children already waited for, so it is read after Wait; base64 is
    // the only child started.
    const double toolCpu = CpuSeconds(RUSAGE_CHILDREN);
    ::close(devNull);
    // Removes the generated attachment once both measurements are done.
    std::remove(path.c_str());

    std::printf("attachment            %ld MiB\n", megabytes);
    std::printf("compose (build)       %.3f s wall, %.3f s CPU   body %zu bytes\n", compose,
                composeCpu, bodySize);
    std::printf("DATA copy (streamed)  %.3f s wall, %.3f s CPU   %zu bytes\n", prepare, prepareCpu,
                sent);
    std::printf("base64(1) > /dev/null %.3f s wall, %.3f s CPU   exit %d\n", tool, toolCpu,
                code ? *code : -1);
    std::printf("peak RSS              %ld MiB (%ld MiB before composing)\n", peak / 1024,
                baseline / 1024);
    return 0;
}
