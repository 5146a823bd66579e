// A small program the process and mutex tests start. Modes:
//   write-bytes N              N bytes of a..z repeated on standard output
//   both OUT ERR               OUT on standard output, then ERR on standard error
//   exit N                     exit code N
//   signal N                   end by signal N
//   args FILE ARG...           the arguments, one per line, into FILE
//   cwd FILE                   the working folder into FILE
//   wait-then-mark GO MARK     wait (at most 20 s) for GO to exist, then create MARK
//   background-writer          print "early", leave a grandchild that keeps
//                              standard output open and prints "late" 2 s later
//   lock NAME                  create the named mutex NAME: exit 0 when owned,
//                              3 when it already existed, 4 on error

#include "platform/NamedMutex.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool Exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::string mode = argv[1];

    if (mode == "write-bytes" && argc == 3) {
        long long total = std::atoll(argv[2]);
        char block[4096];
        for (size_t i = 0; i < sizeof block; ++i)
            block[i] = static_cast<char>('a' + i % 26);
        // 4096 is not a multiple of 26: keep the pattern running across blocks.
        long long written = 0;
        while (written < total) {
            size_t offset = static_cast<size_t>(written % 26);
            size_t size = sizeof block - 26;
            if (static_cast<long long>(size) > total - written)
                size = static_cast<size_t>(total - written);
            if (fwrite(block + offset, 1, size, stdout) != size)
                return 5;
            written += static_cast<long long>(size);
        }
        return 0;
    }
    if (mode == "both" && argc == 4) {
        std::fputs(argv[2], stdout);
        std::fflush(stdout);
        std::fputs(argv[3], stderr);
        return 0;
    }
    if (mode == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (mode == "signal" && argc == 3) {
        std::signal(std::atoi(argv[2]), SIG_DFL);
        std::raise(std::atoi(argv[2]));
        return 0;
    }
    if (mode == "args" && argc >= 3) {
        std::ofstream out(argv[2]);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return out ? 0 : 5;
    }
    if (mode == "cwd" && argc == 3) {
        char here[4096];
        if (!getcwd(here, sizeof here))
            return 5;
        std::ofstream(argv[2]) << here;
        return 0;
    }
    if (mode == "wait-then-mark" && argc == 4) {
        for (int i = 0; i < 2000 && !Exists(argv[2]); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(argv[3]) << "started";
        return 0;
    }
    if (mode == "background-writer") {
        std::fputs("early", stdout);
        std::fflush(stdout);
        if (fork() == 0) {
            sleep(2);
            std::fputs("late", stdout);
            std::fflush(stdout);
            _exit(0);
        }
        return 0;
    }
    if (mode == "lock" && argc == 3) {
        auto mutex = platform::NamedMutex::Create(argv[2]);
        if (!mutex)
            return 4;
        return mutex->AlreadyExisted() ? 3 : 0;
    }
    return 2;
}
