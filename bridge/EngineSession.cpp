// The launcher and the process-wide session record. The record starts empty;
// OpenEngineSession fills vm, env and the session thread once and never
// clears them. Every step writes its own messages, so a host that sees the
// process end can tell which step failed from stderr and the exit code.

#include "bridge/EngineSession.h"

#include "bridge/ApplicationOptions.h"
#include "bridge/ClassTables.h"
#include "bridge/EngineCall.h"
#include "bridge/InternetSettings.h"

#include "platform/ApplicationHome.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace bridge {

namespace {

constexpr jint kJniVersion = 0x00010004; // JNI 1.4

[[noreturn]] void EndProcess(int code) {
    // Every failing start step ends here, so its messages are flushed out before the host sees the
    // exit code.
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void WriteBoth(const char* text) {
    // stderr first, then stdout, so a host reading either stream learns which step failed.
    std::fputs(text, stderr);
    std::fputs(text, stdout);
}

void StartOrReuseVM(EngineSession& session) {
    std::string runtimePath, jvmPath, type;
    LocateJavaRuntime(runtimePath, jvmPath, type);
    // Each failed step ends the process with its own code: 6 when the JVM library cannot be
    // loaded, and 1 for the options or the VM creation; a missing home ends earlier with 2, inside
    // LocateJavaRuntime.
    if (!LoadJavaVM(jvmPath, session.entryPoints)) {
        WriteBoth("exit in LoadJavaVM \n");
        EndProcess(6);
    }
    if (!AddApplicationOptions()) {
        WriteBoth("exit in AddApplicationOptions \n");
        EndProcess(1);
    }
    if (!StartJavaVM(&session.vm, &session.env, session.entryPoints)) {
        WriteBoth("Could not create the Java virtual machine.\n");
        EndProcess(1);
    }
    // The thread is recorded only after the VM starts, and from then on it is the only thread
    // SessionEnvFor and OpenEngineSession accept.
    session.thread = std::this_thread::get_id();
}

} // namespace

EngineSession& TheEngineSession() {
    // Never destroyed: at exit the JVM's threads still run, so its library
    // must not be unloaded and its references not released.
    static EngineSession* session = new EngineSession();
    return *session;
}

bool OnSessionThread() {
    const EngineSession& session = TheEngineSession();
    // The session must be open and the caller on its thread, because the session's references are
    // valid only on the thread that opened it.
    return session.env != nullptr && session.thread == std::this_thread::get_id();
}

JNIEnv* SessionEnvFor(const char* operation) {
    EngineSession& session = TheEngineSession();
    if (session.env == nullptr) {
        std::fprintf(stderr, "%s: the engine session is not open\n", operation);
        return nullptr;
    }
    if (session.thread != std::this_thread::get_id()) {
        std::fprintf(stderr, "%s: called from a thread other than the engine session's\n",
                     operation);
        return nullptr;
    }
    return session.env;
}

bool LocateApplicationHome(std::string& home) {
    // The platform override wins over the program's location; an empty override counts as not set.
    home = platform::HomeOverride();
    if (!home.empty())
        return true;
    const EngineSession& session = TheEngineSession();
    // programPathOverride in turn replaces the executable's path; when neither is available the
    // empty path goes to HomeFromProgramPath, and an empty home means failure.
    std::string program = session.programPathOverride;
    if (program.empty()) {
        auto path = platform::ExecutablePath();
        if (path)
            program = std::move(*path);
    }
    home = platform::HomeFromProgramPath(program);
    return !home.empty();
}

void LocateJavaRuntime(std::string& runtimePath, std::string& jvmPath, std::string& type) {
    std::string home;
    if (!LocateApplicationHome(home)) {
        std::fputs("Error: could not find java.dll\n", stderr);
        std::fputs("Error: could not find Java 2 Runtime Environment.\n", stderr);
        EndProcess(2);
    }
    runtimePath = home + "/jre";
    // The Windows runtime chose "client"; the Linux runtimes only have the
    // server VM, and the staged home links <home>/jre/lib/server/libjvm.so.
    type = "server";
    // For a home of "/opt/app" this gives "/opt/app/jre/lib/server/libjvm.so".
    jvmPath = runtimePath + "/lib/" + type + "/libjvm.so";
}

bool LoadJavaVM(const std::string& jvmPath, JavaEntryPoints& entryPoints) {
    auto module = platform::Module::Load(jvmPath);
    if (!module) {
        std::fprintf(stderr, "Error loading: %s\n", jvmPath.c_str());
        return false;
    }
    // All three entry points must be found; only then is the module moved into entryPoints, which
    // keeps the library loaded for the life of the session.
    auto create = module->Find<CreateJavaVMFunction>("JNI_CreateJavaVM");
    auto defaults = module->Find<GetDefaultJavaVMInitArgsFunction>("JNI_GetDefaultJavaVMInitArgs");
    auto created = module->Find<GetCreatedJavaVMsFunction>("JNI_GetCreatedJavaVMs");
    if (!create || !defaults || !created) {
        std::fprintf(stderr, "Error: can't find JNI interfaces in: %s\n", jvmPath.c_str());
        return false;
    }
    entryPoints.module = std::move(*module);
    entryPoints.createJavaVM = *create;
    entryPoints.getDefaultJavaVMInitArgs = *defaults;
    entryPoints.getCreatedJavaVMs = *created;
    return true;
}

void AppendJavaOption(std::string_view text, void* extraInfo) {
    (void)extraInfo; // always empty
    TheEngineSession().options.Append(text);
}

bool AddApplicationOptions() {
    std::string home;
    if (!LocateApplicationHome(home)) {
        std::fputs("Can't determine application home\n", stderr);
        return false;
    }
    ApplicationOptions built = BuildApplicationOptions(home, ReadInternetProxySetting());
    std::fputs(built.diagnostics.c_str(), stderr);
    for (const auto& option : built.options)
        AppendJavaOption(option);
    return true;
}

bool StartJavaVM(JavaVM** vm, JNIEnv** env, const JavaEntryPoints& entryPoints) {
    JavaOptionList& options = TheEngineSession().options;
    JavaVMInitArgs args{};
    args.version = kJniVersion;
    args.options = options.records();
    args.nOptions = options.count();
    // With ignoreUnrecognized false, an option the VM does not know makes creation fail instead of
    // being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* existing[1] = {nullptr};
    jsize found = 0;
    // A failed query counts as no VM, so a new one is created.
    if (entryPoints.getCreatedJavaVMs(existing, 1, &found) != JNI_OK)
        found = 0;

    jint status;
    if (found == 0) {
        status = entryPoints.createJavaVM(vm, reinterpret_cast<void**>(env), &args);
    } else {
        *vm = existing[0];
        status = (*vm)->GetEnv(reinterpret_cast<void**>(env), kJniVersion);
    }
    // The option records are freed whatever the outcome, once the creation call has taken them.
    options.FreeRecords();
    if (status != JNI_OK)
        *env = nullptr;
    return status == JNI_OK && *env != nullptr;
}

void OpenEngineSession() {
    EngineSession& session = TheEngineSession();
    try {
        // vm is only set by a start that succeeded (a failed one ends the process), so later calls
        // go straight to the thread check.
        if (session.vm == nullptr)
            StartOrReuseVM(session);
        if (session.thread != std::this_thread::get_id()) {
            std::fputs("OpenEngineSession: called from a thread other than the engine session's\n",
                       stderr);
            // A call from another thread returns without loading the tables and leaves the session
            // as it was.
            return;
        }
        // This runs on every call from the session thread, even when the VM was already started.
        LoadAllClassTables(session.env);
        // An exception left by loading is described and cleared, so the first proxy operation
        // starts with nothing pending.
        if (session.env->ExceptionCheck()) {
            session.env->ExceptionDescribe();
            session.env->ExceptionClear();
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while starting ends the process with code 1, like the other start
        // failures.
        std::fputs("malloc: Cannot allocate memory\n", stderr);
        EndProcess(1);
    }
}

} // namespace bridge
