/*
 * Starts child processes with posix_spawnp from an argument vector, waits for them, and reaps
 * children that are given up on threads of their own. Start builds a null-terminated argv that
 * points into the caller's strings, lets SpawnSetup turn StartOptions into spawn file actions and
 * attributes, and wraps the new pid in a Process. TryWait, Wait and Detach each set m_pid to -1
 * once the child has been reaped, could not be waited for, or was handed to ReapInBackground.
 * Moves and the destructor go through Detach, so a pid that a Process still holds is not left
 * unreaped when the object goes away.
 */
#include "platform/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// Passed as the child's environment, so the child inherits the current one.
extern char** environ;

namespace platform {

namespace {

// For example, exit(3) gives 3, and death by signal 9 gives 128 + 9 = 137; any other status gives
// 1.
int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

// Waits for a given-up child on a thread of its own so it does not stay a
// zombie; if no thread can be made the child is left to the system.
void ReapInBackground(int pid) {
    // Creating the thread throws std::system_error when no thread can be made; that error is
    // swallowed here.
    try {
        std::thread([pid] {
            int status = 0;
            // Only EINTR repeats the wait; any other error ends the thread without a status.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

// Owns the spawn file actions and attributes for one Start, and destroys only those whose init
// succeeded; an init error is kept and returned by Prepare.
class SpawnSetup {
public:
    SpawnSetup() {
        m_actionsError = posix_spawn_file_actions_init(&m_actions);
        m_attrError = posix_spawnattr_init(&m_attr);
    }
    ~SpawnSetup() {
        if (m_actionsError == 0)
            posix_spawn_file_actions_destroy(&m_actions);
        if (m_attrError == 0)
            posix_spawnattr_destroy(&m_attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int Prepare(const StartOptions& options) {
        if (m_actionsError != 0)
            return m_actionsError;
        if (m_attrError != 0)
            return m_attrError;
        int error = 0;
        if (options.outputDescriptor >= 0) {
            // Slots 0..2 of the child are filled in order, so a descriptor
            // that is itself 0..2 must be copied out of the way first.
            const int out = options.outputDescriptor;
            // Example: with out == 0, opening /dev/null onto slot 0 would replace the descriptor
            // before it reached 1 and 2. It is copied to 3 first, then 3 goes to 1 and 2 and is
            // closed.
            if (out <= 2 && (error = posix_spawn_file_actions_adddup2(&m_actions, out, 3)) != 0)
                return error;
            const int from = out <= 2 ? 3 : out;
            if ((error = posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY,
                                                          0)) != 0 ||
                (error = posix_spawn_file_actions_adddup2(&m_actions, from, 1)) != 0 ||
                (error = posix_spawn_file_actions_adddup2(&m_actions, from, 2)) != 0)
                return error;
            if (from == 3 && (error = posix_spawn_file_actions_addclose(&m_actions, 3)) != 0)
                return error;
        } else if (options.ownSession) {
            // Without an output descriptor, only standard input is redirected; standard output and
            // error stay those of the parent.
            if ((error = posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY,
                                                          0)) != 0)
                return error;
        }
        // Actions run in the order added, so a relative workingFolder is taken against the
        // parent's current folder; the /dev/null opens before it use an absolute path and are
        // unaffected.
        if (!options.workingFolder.empty() && (error = posix_spawn_file_actions_addchdir_np(
                                                   &m_actions, options.workingFolder.c_str())) != 0)
            return error;
        if (options.ownSession &&
            (error = posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSID)) != 0)
            return error;
        return 0;
    }

    posix_spawn_file_actions_t* Actions() { return &m_actions; }
    posix_spawnattr_t* Attributes() { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
    int m_actionsError = 0;
    int m_attrError = 0;
};

} // namespace

Result<Process> Process::Start(const std::vector<std::string>& arguments,
                               const StartOptions& options) {
    // An empty vector or program name fails with ENOENT before anything is spawned.
    if (arguments.empty() || arguments[0].empty())
        return Error{ENOENT, "start: no program named"};

    // These pointers borrow the caller's strings and stay valid only for this call; exec does not
    // write through them.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (int error = setup.Prepare(options); error != 0)
        return Error{error, "start " + arguments[0] + ": prepare"};

    // glibc's posix_spawn reports a failed exec (missing program, bad
    // folder) as its result, so no separate error pipe is needed.
    pid_t pid = -1;
    // posix_spawnp searches PATH only when argv[0] holds no '/'.
    int error =
        posix_spawnp(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (error != 0)
        return Error{error, "start " + arguments[0]};
    return Process(pid);
}

Process::Process(Process&& other) noexcept : m_pid(other.m_pid) {
    other.m_pid = -1;
}

// The current child is detached before it is replaced. The self-check matters because, without it,
// Detach would give up the object's own child and then copy back -1.
Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Detach();
        m_pid = other.m_pid;
        other.m_pid = -1;
    }
    return *this;
}

Process::~Process() {
    Detach();
}

// waitpid with WNOHANG returns 0 while the child runs, and that leaves m_pid set. A wait error
// forgets the pid, just as a reaped child does.
Result<std::optional<int>> Process::TryWait() {
    if (m_pid < 0)
        return Error{ECHILD, "wait: no child"};
    int status = 0;
    pid_t got;
    while ((got = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got < 0) {
        m_pid = -1;
        return Error::FromErrno("wait");
    }
    if (got == 0)
        return std::optional<int>();
    m_pid = -1;
    return std::optional<int>(ExitCodeOf(status));
}

Result<int> Process::Wait() {
    if (m_pid < 0)
        return Error{ECHILD, "wait: no child"};
    int status = 0;
    pid_t got;
    while ((got = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // The pid is forgotten on success and on error alike, so a second call reports ECHILD instead
    // of waiting again.
    m_pid = -1;
    if (got < 0)
        return Error::FromErrno("wait");
    return ExitCodeOf(status);
}

void Process::Detach() {
    if (m_pid < 0)
        return;
    ReapInBackground(m_pid);
    m_pid = -1;
}

} // namespace platform
