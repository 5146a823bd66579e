#pragma once
// The engine session: the one Java virtual machine of the process, started
// from the runtime below the application home, and the engine's class tables.
//
// OpenEngineSession opens the session when it is closed (env empty): it
// locates <home>/jre, loads <home>/jre/lib/server/libjvm.so by its full path,
// builds the option list and creates the virtual machine (or takes the one
// already created in the process), then loads the class tables of every
// proxy family. A session that cannot start ends the process:
//   no application home          exit code 2
//   JVM library missing/broken   exit code 6
//   options, VM creation         exit code 1
// The messages go to stderr (and, for the last three, also to stdout).
//
// The session is never torn down. Everything it holds belongs to the thread
// that opened it: all bridge calls must come from that thread.

#include "bridge/JavaOptionList.h"
#include "bridge/proxy.h"

#include "platform/Module.h"

#include <jni.h>

#include <string>
#include <string_view>
#include <thread>

namespace bridge {

namespace Web::Signature {
class WebSignatureService;
}
namespace Web::Identification {
class WebIdentificationService;
}

using CreateJavaVMFunction = jint(JNICALL*)(JavaVM**, void**, void*);
using GetDefaultJavaVMInitArgsFunction = jint(JNICALL*)(void*);
using GetCreatedJavaVMsFunction = jint(JNICALL*)(JavaVM**, jsize, jsize*);

struct JavaEntryPoints {
    platform::Module module;
    CreateJavaVMFunction createJavaVM = nullptr;
    GetDefaultJavaVMInitArgsFunction getDefaultJavaVMInitArgs = nullptr;
    GetCreatedJavaVMsFunction getCreatedJavaVMs = nullptr;
};

struct EngineSession {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr; // the session is open exactly when env is set
    std::thread::id thread;
    JavaEntryPoints entryPoints;
    JavaOptionList options;
    // Replaces the running program's path when set (tests place the program
    // in "/" this way). The home override itself is platform::SetHomeOverride.
    std::string programPathOverride;
    Web::Signature::WebSignatureService* webSignatureService = nullptr;
    Web::Identification::WebIdentificationService* webIdentificationService = nullptr;
    ProxyList storeList; // the local store first, once requested
};

// The process-wide record.
EngineSession& TheEngineSession();

// Opens the session if it is not open; ends the process when it cannot.
void OpenEngineSession();
// True when the session is open and the caller is on its thread.
bool OnSessionThread();

// The launcher's steps, usable on their own. The application home is the
// platform's home override when set, else the running program's folder.
bool LocateApplicationHome(std::string& home);
void LocateJavaRuntime(std::string& runtimePath, std::string& jvmPath, std::string& type);
bool LoadJavaVM(const std::string& jvmPath, JavaEntryPoints& entryPoints);
bool AddApplicationOptions();
void AppendJavaOption(std::string_view text, void* extraInfo = nullptr);
bool StartJavaVM(JavaVM** vm, JNIEnv** env, const JavaEntryPoints& entryPoints);

} // namespace bridge
