/*
 * The POSIX versions of the password and process helpers. The descriptor and terminal paths share
 * ReadLine, and all three password sources trim line ends through WithoutLineEnd. The terminal
 * prompt switches echo off around the read and restores the saved settings before closing the
 * terminal.
 */
#include "sealkit/tool/PasswordSource.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <termios.h>
#include <unistd.h>

namespace sealkit::tool {

namespace {

// Strips any run of trailing CR and LF, so "pw\r" gives "pw".
std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Reads up to a line feed or the end, one byte at a time so nothing past
// the line is taken from a shared descriptor.
std::optional<std::string> ReadLine(int descriptor) {
    std::string line;
    char c = 0;
    for (;;) {
        // A read error gives nothing, while end of input ends the line, so a descriptor that is
        // already empty yields "".
        const ssize_t got = ::read(descriptor, &c, 1);
        if (got < 0)
            return std::nullopt;
        if (got == 0 || c == '\n')
            break;
        line += c;
    }
    return WithoutLineEnd(line);
}

} // namespace

std::optional<std::string> PasswordFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    return WithoutLineEnd(line);
}

std::optional<std::string> PasswordFromDescriptor(int descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    return ReadLine(descriptor);
}

std::optional<std::string> PasswordFromPrompt(const std::string& prompt) {
    // Opening /dev/tty reaches the controlling terminal even when stdin and stdout are redirected;
    // O_NOCTTY keeps the terminal from becoming the controlling one.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        // Echo is switched off, but ECHONL still echoes the Enter so the cursor moves on.
        // TCSAFLUSH discards anything typed before the prompt.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    (void)!::write(tty, prompt.data(), prompt.size());
    auto line = ReadLine(tty);
    // The saved settings are restored even when the read failed, so the terminal is never left
    // without echo.
    if (isTerminal)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    return line;
}

void SetEnvironment(const char* name, const char* value) {
    ::setenv(name, value, 1);
}

std::string ProgramPath() {
    std::error_code error;
    // On failure read_symlink leaves an empty path, so the result is "".
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

} // namespace sealkit::tool
