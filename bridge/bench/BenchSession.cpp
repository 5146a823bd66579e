// Prints what the engine bridge costs: the time to open the engine session
// (JVM start and class tables) next to `java -version` on the same machine,
// and the per-call overhead of cheap proxy operations next to the same engine
// call made with bare JNI.
//
//   build/bridge/bridge_bench [home]      (default: the staged home)

#include "bridge/CryptoService.h"
#include "bridge/EngineSession.h"
#include "bridge/SignatureClasses.h"

#include "platform/ApplicationHome.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace bridge;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value so sorting leaves the caller's list intact; with an even count it
// returns the upper middle value, e.g. 3, 4, 6, 9 gives 6.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `java -version` of the runtime the home links to, median of runs.
double JavaVersionMilliseconds(const std::string& home, int runs) {
    // canonical resolves links and throws if the library is absent; e.g.
    // /opt/jdk/lib/server/libjvm.so climbs to /opt/jdk, giving /opt/jdk/bin/java.
    auto jvm = std::filesystem::canonical(home + "/jre/lib/server/libjvm.so");
    const std::string java = (jvm.parent_path().parent_path().parent_path() / "bin/java").string();
    std::vector<double> times;
    char output[4096];
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        // Each run includes process start and exit, and the captured output is discarded; any
        // nonzero result aborts with -1.
        if (platform::RunAndCapture({java, "-version"}, output, sizeof output) != 0)
            return -1;
        times.push_back(Milliseconds(Clock::now() - start));
    }
    return Median(times);
}

template <typename Fn> double NanosecondsPerCall(int calls, Fn&& fn) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        fn();
    // The whole loop is timed once and divided by calls, spreading the clock's own cost over all
    // calls; calls must not be zero.
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

} // namespace

int main(int argc, char** argv) {
    const std::string home = argc > 1 ? argv[1] : BRIDGE_STAGED_HOME;
    if (!platform::SetHomeOverride(home)) {
        std::fprintf(stderr, "bad home: %s\n", home.c_str());
        return 2;
    }

    auto start = Clock::now();
    OpenEngineSession();
    // This first figure holds the whole cost, JVM start plus class tables; the second opening
    // isolates the tables.
    const double open = Milliseconds(Clock::now() - start);
    start = Clock::now();
    OpenEngineSession(); // VM reused: class tables only
    const double tables = Milliseconds(Clock::now() - start);
    const double javaVersion = JavaVersionMilliseconds(home, 5);

    std::printf("engine session open (JVM start + class tables): %8.1f ms\n", open);
    std::printf("  of which class tables (measured on reopening):  %8.1f ms\n", tables);
    std::printf("java -version (median of 5):                      %8.1f ms\n", javaVersion);
    // A failed java -version returns -1, so this test keeps the ratio from using that value.
    if (javaVersion > 0)
        std::printf("ratio session / java -version:                    %8.2f (aim: within 5)\n",
                    open / javaVersion);

    // Per-call overhead: a getter of a signed document.
    const std::string document =
        (std::filesystem::temp_directory_path() / "bridge-bench.txt").string();
    // The temporary stream is closed at the end of this statement, so the file holds its text
    // before initSignedData opens it.
    std::ofstream(document) << "bench";
    auto* service = getSignatureService("Kelvora", "bridge bench");
    Signature::Data::SignedData* data = nullptr;
    if (service == nullptr ||
        service->initSignedData(platform::Utf8ToUtf16(document), &data) != kSuccess) {
        std::fprintf(stderr, "the engine is not available in %s\n", home.c_str());
        return 1;
    }
    constexpr int kCalls = 200000;
    // Each bridge call returns a freshly allocated name that the caller frees, so one allocation
    // and one free per call are timed, as in the bare loop.
    const double bridgeCall = NanosecondsPerCall(kCalls, [&] {
        char16_t* name = nullptr;
        data->getContentFileName(&name);
        std::free(name);
    });
    JNIEnv* env = TheEngineSession().env;
    // The method ID is looked up once, outside the timed loop, so the bare figure holds only the
    // call and the string copy.
    jmethodID method = env->GetMethodID(gSignatureServiceClasses.data.signedData,
                                        "getContentFileName", "()Ljava/lang/String;");
    const double bareCall = NanosecondsPerCall(kCalls, [&] {
        // Without DeleteLocalRef each iteration would leave a local reference in the current
        // frame, and 200000 of them would pile up.
        auto text = static_cast<jstring>(env->CallObjectMethod(data->engineObject(), method));
        jsize length = env->GetStringLength(text);
        auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(copy));
        std::free(copy);
        env->DeleteLocalRef(text);
    });
    // Failing reads run a tenth as often, 20000 calls, and their result is not checked because
    // only the cost of the failure path is wanted.
    const double failingCall = NanosecondsPerCall(kCalls / 10, [&] {
        Signature::Data::SignedData* none = nullptr;
        service->readSignedData(u"/nonexistent/bench.slc", "CMS", &none);
    });
    std::printf("SignedData::getContentFileName through the bridge: %8.0f ns/call\n", bridgeCall);
    std::printf("the same engine call with bare JNI (cached id):     %8.0f ns/call\n", bareCall);
    std::printf("bridge overhead (frame, lookup, guard):             %8.0f ns/call\n",
                bridgeCall - bareCall);
    std::printf("a failing read (engine exception mapped to a code): %8.0f ns/call\n", failingCall);
    DeleteProxy(&data);
    DeleteProxy(&service);
    std::filesystem::remove(document);
    return 0;
}
