/*
 * Both functions send a standard stream to /dev/null while keeping a duplicate of the original
 * descriptor. SetStandardErrorAside does this for good and wraps the duplicate in a stream.
 * WithStandardOutputAside does it only around a callback and then puts the original back. The
 * duplicates are numbered 3 or above and are close-on-exec, so programs started later do not
 * inherit the original streams.
 */
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::FILE* SetStandardErrorAside() {
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If only one of the two descriptors opened, it is closed again, so a failure leaves standard
    // error exactly as it was.
    if (saved < 0 || null < 0) {
        if (saved >= 0)
            ::close(saved);
        if (null >= 0)
            ::close(null);
        return nullptr;
    }
    // Flushing first sends text already buffered in stderr to the original destination before
    // descriptor 2 is switched.
    std::fflush(stderr);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    std::FILE* errors = ::fdopen(saved, "w");
    if (errors != nullptr)
        std::setvbuf(errors, nullptr, _IOLBF, 0);
    return errors;
}

// If either descriptor fails to open, body still runs, but with standard output unchanged.
void WithStandardOutputAside(const std::function<void()>& body) {
    std::fflush(stdout);
    const int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDOUT_FILENO);
    if (null >= 0)
        ::close(null);
    body();
    // This flush pushes the body's buffered output into /dev/null; otherwise it would come out on
    // the restored stream.
    std::fflush(stdout);
    if (saved >= 0) {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
}

} // namespace platform
