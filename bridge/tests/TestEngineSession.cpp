/*
 * Checks how the engine session starts and reuses its virtual machine, and how the class tables
 * are loaded and released. Opening starts the VM from the test home, with its home and class path
 * as system properties, and fills each family's class table. A second open or start attempt
 * returns the same VM and environment, while a thread that is not attached gets none. Released
 * tables leave null slots that make guarded calls fail without a pending exception, and reopening
 * reloads them on the same VM.
 */
#include "EngineTestSupport.h"

#include "bridge/ApplicationOptions.h"
#include "bridge/CertificateClasses.h"
#include "bridge/ClassTable.h"
#include "bridge/ClassTables.h"
#include "bridge/EngineCall.h"
#include "bridge/SignatureClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace bridge;
using namespace bridge::test;

TEST(EngineSession, StartsTheVirtualMachineFromTheHome) {
    JNIEnv* env = OpenTestSession();
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(OnSessionThread());
    EXPECT_EQ(SystemProperty(env, "application.home"), TestHome());
    EXPECT_EQ(SystemProperty(env, "java.class.path"), EngineClassPath(TestHome()));
    // The runtime is the one the home links to.
    auto javaHome = std::filesystem::canonical(SystemProperty(env, "java.home"));
    // Three parents up from jre/lib/server/libjvm.so: for a resolved /r/lib/server/libjvm.so the
    // steps are /r/lib/server, /r/lib, then /r, which must equal java.home.
    auto linked = std::filesystem::canonical(TestHome() + "/jre/lib/server/libjvm.so");
    EXPECT_EQ(linked.parent_path().parent_path().parent_path(), javaHome);
    // The standard classes of every family are in their tables.
    EXPECT_NE(gCertificateServiceClasses.ioException, nullptr);
    EXPECT_NE(gCertificateStoreClasses.certificate.x509, nullptr);
    EXPECT_NE(gCertificateStoreClasses.chain.calendar, nullptr);
    EXPECT_NE(gSignatureServiceClasses.byteArrayInputStream, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(EngineSession, OpeningAgainReusesTheVirtualMachine) {
    OpenTestSession();
    EngineSession& session = TheEngineSession();
    JavaVM* vm = session.vm;
    JNIEnv* env = session.env;
    OpenEngineSession();
    EXPECT_EQ(session.vm, vm);
    EXPECT_EQ(session.env, env);

    // Asking the runtime again finds the created VM instead of making one.
    JavaVM* again = nullptr;
    JNIEnv* againEnv = nullptr;
    AppendJavaOption("-Xmx256M");
    // Even with an option appended first, the start attempt returns true with the VM and
    // environment already made.
    EXPECT_TRUE(StartJavaVM(&again, &againEnv, session.entryPoints));
    EXPECT_EQ(again, vm);
    EXPECT_EQ(againEnv, env);
    EXPECT_EQ(session.options.records(), nullptr) << "option records are freed after the attempt";
}

TEST(EngineSession, ThreadWithoutTheVirtualMachineGetsNoEnvironment) {
    OpenTestSession();
    EngineSession& session = TheEngineSession();
    // Both flags start true, so the test sees that the thread overwrote them with false.
    bool started = true;
    bool onSessionThread = true;
    std::thread other([&] {
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        started = StartJavaVM(&vm, &env, session.entryPoints);
        onSessionThread = OnSessionThread();
    });
    other.join();
    EXPECT_FALSE(started);
    EXPECT_FALSE(onSessionThread);
}

TEST(EngineSession, MissingClassIsReportedAndLeavesNothingPending) {
    JNIEnv* env = OpenTestSession();
    jclass present = nullptr;
    jclass missing = nullptr;
    testing::internal::CaptureStderr();
    // A missing class writes only its own message to stderr and leaves its slot null. It neither
    // stops the next entry from loading nor leaves an exception pending.
    LoadClassEntries(
        env, {
                 {&missing, "com/kelvora/crypto/NoSuchThing", "Can't find NoSuchThing class\n"},
                 {&present, "java/io/IOException", "Can't find IOException class\n"},
             });
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "Can't find NoSuchThing class\n");
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(present, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    // Release reads only the slots here, with empty names and no messages; the present slot is
    // reset to null.
    const ClassEntry entries[] = {{&missing, "", nullptr}, {&present, "", nullptr}};
    ReleaseClassEntries(env, entries);
    EXPECT_EQ(present, nullptr);
}

TEST(EngineSession, ReleasedTablesFailCleanlyAndReopeningRestoresThem) {
    JNIEnv* env = OpenTestSession();
    JavaVM* vm = TheEngineSession().vm;
    // sealkit's finalisation releases every table; the VM stays.
    ReleaseAllClassTables(env);
    EXPECT_EQ(gCertificateServiceClasses.ioException, nullptr);
    EXPECT_EQ(gSignatureServiceClasses.service, nullptr);
    // With the table released the class slot is null, so the look-up yields no identifier and the
    // call reports kOtherFailure.
    int code = GuardedCall("test", [&](EngineCall& call) {
        return call.Method(gSignatureServiceClasses.data.signedData, "getContentFileName",
                           "()Ljava/lang/String;")
                   ? int(kSuccess)
                   : int(kOtherFailure);
    });
    EXPECT_EQ(code, kOtherFailure);
    EXPECT_FALSE(env->ExceptionCheck());

    OpenEngineSession(); // a later initialisation: tables again, same VM
    EXPECT_EQ(TheEngineSession().vm, vm);
    EXPECT_NE(gCertificateServiceClasses.ioException, nullptr);
    EXPECT_NE(gSignatureServiceClasses.byteArrayInputStream, nullptr);
}

// The exception classes every family tests for are one table: releasing one
// family leaves the others able to recognise them, and reloading a family
// does not take a second reference.
TEST(EngineSession, SharedExceptionClassesOutliveOneFamilysRelease) {
    JNIEnv* env = OpenTestSession();
    // Releasing the signature family clears its own slots, while the shared IOException class
    // stays a usable reference, as IsAssignableFrom with its subclass shows.
    ReleaseSignatureServiceClasses(env);
    EXPECT_EQ(gSignatureServiceClasses.service, nullptr);
    ASSERT_NE(gCertificateServiceClasses.ioException, nullptr);
    jclass fileNotFound = env->FindClass("java/io/FileNotFoundException");
    EXPECT_TRUE(env->IsAssignableFrom(fileNotFound, gCertificateServiceClasses.ioException));
    env->DeleteLocalRef(fileNotFound);
    // After the signature family reloads, its IOException field holds the same reference as the
    // certificate store table's, not a newly taken one.
    const jclass before = gCertificateStoreClasses.chain.ioException;
    LoadSignatureServiceClasses(env);
    EXPECT_EQ(gSignatureServiceClasses.data.ioException, before);
    EXPECT_NE(gSignatureServiceClasses.service, nullptr);
}
