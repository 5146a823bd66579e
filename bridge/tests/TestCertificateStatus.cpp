/*
 * Checks how StatusFromEngine turns an engine answer into a certificate status. A null answer
 * gives status code 0, an object of an unrelated class gives 2, and an instance of the class
 * registered as revoked gives 1, with a reason and a broken-down revocation time. A helper defines
 * a test class from compiled class bytes and caches a global reference to it. The test puts that
 * class into the bridge's class table while the statuses are built, then restores the original.
 * Each status is built inside GuardedCall and returned in a unique_ptr.
 */
#include "EngineTestSupport.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/certificate/StatusFromEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

using namespace bridge;
using namespace bridge::test;
using namespace bridge::Certificate::Status;

namespace {

// bridgetest.FakeRevokedStatus, defined in the running VM from the class
// file the build compiled.
jclass FakeRevokedStatusClass(JNIEnv* env) {
    // Cached as a global reference so the class is defined only once per process; defining the
    // same name twice in one loader would fail.
    static jclass cls = nullptr;
    if (cls != nullptr)
        return cls;
    std::ifstream in(std::string(BRIDGE_TEST_CLASSES) + "/bridgetest/FakeRevokedStatus.class",
                     std::ios::binary);
    // Reads the whole class file; if the file is missing, bytes is empty and DefineClass returns
    // null, which is handled below.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    jclass local = env->DefineClass("bridgetest/FakeRevokedStatus", nullptr,
                                    reinterpret_cast<const jbyte*>(bytes.data()),
                                    static_cast<jsize>(bytes.size()));
    if (local == nullptr) {
        // ExceptionDescribe prints and clears the pending exception, so the caller fails on the
        // null return instead of making JNI calls with an exception pending.
        env->ExceptionDescribe();
        return nullptr;
    }
    // The local reference dies with the current native frame; the global one keeps the class
    // usable in later tests.
    cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return cls;
}

// Builds the answer with the guarded call's own environment and converts it there. The raw status
// stays null unless the lambda sets it, and each caller checks that with ASSERT_NE.
std::unique_ptr<CertificateStatus> StatusOf(std::function<jobject(JNIEnv*)> makeAnswer) {
    CertificateStatus* status = nullptr;
    GuardedCall("test", [&](EngineCall& call) {
        status = StatusFromEngine(call, makeAnswer(call.env()));
        // The lambda's return becomes GuardedCall's result, which is ignored here.
        return int(kSuccess);
    });
    return std::unique_ptr<CertificateStatus>(status);
}

} // namespace

TEST(CertificateStatus, KindsFromTheEngineAnswer) {
    JNIEnv* env = OpenTestSession();
    ASSERT_NE(env, nullptr);
    jclass fake = FakeRevokedStatusClass(env);
    ASSERT_NE(fake, nullptr);
    // A reference into the bridge's class table, so writing through it changes which class
    // StatusFromEngine treats as revoked.
    jclass& revokedSlot = gCertificateStoreClasses.chain.revokedStatus;
    // Kept so that later tests see the real engine class again.
    const jclass saved = revokedSlot;
    revokedSlot = fake; // the engine's revoked status class, as far as the bridge can tell

    auto empty = StatusOf([](JNIEnv*) -> jobject { return nullptr; });
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getStatusCode(), 0) << "an empty answer is good";

    auto other = StatusOf([](JNIEnv* e) -> jobject {
        jclass object = e->FindClass("java/lang/Object");
        return e->NewObject(object, e->GetMethodID(object, "<init>", "()V"));
    });
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getStatusCode(), 2) << "neither good nor revoked is unknown";

    // Revoked 2024-03-10 14:30:00 UTC: 15:30 in Madrid (winter time), reason 1.
    auto revoked = StatusOf([&](JNIEnv* e) -> jobject {
        return e->NewObject(fake, e->GetMethodID(fake, "<init>", "(JI)V"), jlong(1710081000000LL),
                            jint(1));
    });
    // Restored before the assertions, because a failing ASSERT returns early and would otherwise
    // leave the fake class in the shared table.
    revokedSlot = saved;
    ASSERT_NE(revoked, nullptr);
    ASSERT_EQ(revoked->getStatusCode(), 1);
    // Code 1 alone does not prove the detail type; the cast checks that the object really is the
    // revoked subclass.
    auto* details = dynamic_cast<RevokedCertificateStatus*>(revoked.get());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->revocationReason(), 1);
    const RevocationTime* time = details->revocationTime();
    ASSERT_NE(time, nullptr);
    // Named rows, so a mismatch reports which field differs instead of only two numbers.
    struct Field {
        const char* name;
        int actual;
        int expected;
    };
    const Field fields[] = {{"year", time->year, 124},      {"month", time->month, 2},
                            {"day", time->day, 10},         {"hour", time->hour, 15},
                            {"minutes", time->minutes, 30}, {"seconds", time->seconds, 0}};
    for (const auto& f : fields)
        EXPECT_EQ(f.actual, f.expected) << f.name;
    // None of the calls above may leave a Java exception pending on the test session.
    EXPECT_FALSE(env->ExceptionCheck());
}
