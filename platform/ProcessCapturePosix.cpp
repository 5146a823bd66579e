// One pipe carries the child's output; a waiting thread waits for the
// child and then rings a second pipe, so the reader knows the child is gone
// even when a grandchild still holds the output pipe open.

#include "platform/ProcessCapture.h"

#include "platform/CommandLine.h"
#include "platform/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kPieceSize = 1022;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return true;
}

class OutputBuffer {
public:
    OutputBuffer(char* output, size_t capacity)
        : m_output(output), m_room(output && capacity ? capacity - 1 : 0) {
        if (m_output && capacity)
            m_output[0] = '\0';
    }

    void Append(const char* piece, size_t size) {
        size_t take = size < m_room - m_used ? size : m_room - m_used;
        if (take == 0)
            return;
        std::memcpy(m_output + m_used, piece, take);
        m_used += take;
        m_output[m_used] = '\0';
    }

private:
    char* m_output;
    size_t m_room;
    size_t m_used = 0;
};

// Reads until end of file, or until the child has ended (wake readable) and
// the pipe holds nothing more.
void ReadAll(int output, int wake, OutputBuffer& buffer) {
    char piece[kPieceSize];
    bool childEnded = false;
    while (true) {
        if (childEnded) {
            ssize_t got = read(output, piece, sizeof piece);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            buffer.Append(piece, static_cast<size_t>(got));
            continue;
        }
        pollfd fds[2] = {{output, POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0) {
            ssize_t got = read(output, piece, sizeof piece);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            buffer.Append(piece, static_cast<size_t>(got));
        } else if (fds[1].revents != 0) {
            // Everything the child wrote is in the pipe by now; take it
            // without waiting for other writers.
            int flags = fcntl(output, F_GETFL);
            fcntl(output, F_SETFL, flags | O_NONBLOCK);
            childEnded = true;
        }
    }
}

int Run(const std::vector<std::string>& arguments, const std::string& commandText, char* output,
        size_t capacity) {
    OutputBuffer buffer(output, capacity);

    Descriptor readEnd, writeEnd;
    if (!MakePipe(readEnd, writeEnd)) {
        std::printf("CreatePipe Error : %d\n", errno);
        std::fflush(stdout);
        return 1;
    }

    StartOptions options;
    options.outputDescriptor = writeEnd.Get();
    auto child = Process::Start(arguments, options);
    writeEnd.Close(); // the child holds its own copy
    if (!child) {
        std::printf("CreateProcess \"%s\" Error : %d\n", commandText.c_str(), child.error().code);
        std::fflush(stdout);
        return 1;
    }

    Descriptor wakeRead, wakeWrite;
    if (!MakePipe(wakeRead, wakeWrite)) {
        std::printf("CreatePipe Error : %d\n", errno);
        std::fflush(stdout);
        readEnd.Close();
        (void)child->Wait();
        return 1;
    }

    int exitCode = 1;
    std::thread waiter;
    try {
        waiter = std::thread([&child, &exitCode, &wakeWrite] {
            auto code = child->Wait();
            if (code)
                exitCode = *code;
            wakeWrite.Close(); // the reader sees the end of the wake pipe
        });
    } catch (const std::system_error& e) {
        std::printf("CreateThread Error : %d\n", e.code().value());
        std::fflush(stdout);
        readEnd.Close(); // a writing child gets EPIPE instead of blocking
        (void)child->Wait();
        return 1;
    }

    ReadAll(readEnd.Get(), wakeRead.Get(), buffer);
    readEnd.Close();
    waiter.join();
    return exitCode;
}

} // namespace

int RunAndCapture(const std::vector<std::string>& arguments, char* output, size_t capacity) {
    return Run(arguments, JoinCommandLine(arguments), output, capacity);
}

int RunAndCapture(std::string_view commandLine, char* output, size_t capacity) {
    return Run(SplitCommandLine(commandLine), std::string(commandLine), output, capacity);
}

} // namespace platform
