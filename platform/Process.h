#pragma once
// Child processes started from an argument vector, never through a shell.
//
// Start runs arguments[0] (searched in PATH when it holds no '/') with
// arguments[1...] and the current environment, and reports a program that
// cannot be started (missing, not executable, bad working folder) as an
// error with the system's errno. A started child must be waited for or
// detached: a Process that is destroyed while its child may still run
// detaches it, so no finished child is ever left unreaped.
//
// Exit codes: the child's own code; 128 + the signal number when a signal
// ended it (as shells report it).
//
// Not thread-safe per object; different objects may be used on different
// threads.

#include "platform/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct StartOptions {
    // Empty: the current folder.
    std::string workingFolder;
    // When set, standard output and standard error of the child go to this
    // descriptor and standard input comes from /dev/null.
    int outputDescriptor = -1;
    // A program started to be forgotten gets its own session, so signals
    // from our terminal do not reach it, and reads /dev/null.
    bool ownSession = false;
};

class Process {
public:
    static Result<Process> Start(const std::vector<std::string>& arguments,
                                 const StartOptions& options = {});

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    int Id() const { return m_pid; }

    // The exit code once the child has ended, nothing while it runs.
    Result<std::optional<int>> TryWait();
    // Blocks until the child has ended.
    Result<int> Wait();
    // Gives the child up: it runs on and is reaped in the background.
    void Detach();

private:
    explicit Process(int pid) : m_pid(pid) {}

    int m_pid = -1; // -1 once waited for or detached
};

} // namespace platform
