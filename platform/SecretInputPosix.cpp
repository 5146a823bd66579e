#include "platform/SecretInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> ReadLineFromDescriptor(int descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(descriptor, &c, 1);
        if (got < 0)
            return std::nullopt;
        if (got == 0 || c == '\n')
            break;
        line += c;
    }
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    (void)!::write(tty, prompt.data(), prompt.size());
    auto line = ReadLineFromDescriptor(tty);
    if (isTerminal)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    return line;
}

} // namespace platform
