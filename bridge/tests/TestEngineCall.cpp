/*
 * Exercises EngineCall through GuardedCall on the test session: exceptions map to the code of the
 * first listed class they belong to, failed method look-ups leave nothing pending, the guard
 * clears leftovers and turns escaped C++ exceptions into kOtherFailure, other threads are refused
 * without running, texts convert losslessly between UTF-8 and UTF-16, and char arrays made by
 * CharArray are zeroed once the call returns.
 */
#include "EngineTestSupport.h"

#include "bridge/EngineCall.h"

#include <gtest/gtest.h>

#include <thread>

using namespace bridge;
using namespace bridge::test;

namespace {

// Local references to three JDK exception classes, looked up in the environment of one guarded
// call.
struct JdkClasses {
    jclass ioException;
    jclass fileNotFound;
    jclass security;
};

JdkClasses FindJdkClasses(EngineCall& call) {
    JNIEnv* env = call.env();
    return {env->FindClass("java/io/IOException"), env->FindClass("java/io/FileNotFoundException"),
            env->FindClass("java/security/GeneralSecurityException")};
}

// If the class cannot be found, the assertion returns before ThrowNew; otherwise the exception is
// already pending when the local class reference is released.
void Throw(JNIEnv* env, const char* className) {
    jclass cls = env->FindClass(className);
    ASSERT_NE(cls, nullptr) << className;
    env->ThrowNew(cls, "raised by the test");
    env->DeleteLocalRef(cls);
}

} // namespace

TEST(EngineCall, ExceptionTakesTheCodeOfTheFirstMatchingClass) {
    OpenTestSession();
    struct Case {
        const char* name;
        const char* thrown;
        bool fileNotFoundFirst;
        int expected;
    };
    // The list is walked in order, so a subclass listed after its base is never reached:
    // FileNotFoundException with IOException listed first gives kIoFailure.
    // UnrecoverableKeyException matches only the GeneralSecurityException entry, and
    // IllegalStateException matches none, giving kOtherFailure.
    const Case cases[] = {
        {"subclass tested after its own class", "java/io/FileNotFoundException", true,
         kFileNotFound},
        {"subclass caught by its base first", "java/io/FileNotFoundException", false, kIoFailure},
        {"base class only", "java/io/IOException", true, kIoFailure},
        {"no listed class", "java/lang/IllegalStateException", true, kOtherFailure},
        {"other branch of the tree", "java/security/UnrecoverableKeyException", true, kKeyUnusable},
    };
    for (const auto& c : cases) {
        int code = GuardedCall("test", [&](EngineCall& call) {
            JdkClasses jdk = FindJdkClasses(call);
            Throw(call.env(), c.thrown);
            if (c.fileNotFoundFirst)
                return call.TakeException({{jdk.fileNotFound, kFileNotFound},
                                           {jdk.ioException, kIoFailure},
                                           {jdk.security, kKeyUnusable}});
            return call.TakeException({{jdk.ioException, kIoFailure},
                                       {jdk.fileNotFound, kFileNotFound},
                                       {jdk.security, kKeyUnusable}});
        });
        EXPECT_EQ(code, c.expected) << c.name;
        // Taking the exception must also clear it, leaving the session environment free for the
        // next case.
        EXPECT_FALSE(TheEngineSession().env->ExceptionCheck()) << c.name;
    }
}

TEST(EngineCall, MissingMethodGivesNoIdentifierAndNothingPending) {
    OpenTestSession();
    int code = GuardedCall("test", [&](EngineCall& call) {
        jclass object = call.env()->FindClass("java/lang/Object");
        // Neither an unknown name nor a null class yields an identifier, and the failed look-ups
        // must not leave an exception behind.
        EXPECT_EQ(call.Method(object, "noSuchMethod", "()V"), nullptr);
        EXPECT_EQ(call.StaticMethod(object, "noSuchMethod", "()V"), nullptr);
        EXPECT_EQ(call.Method(nullptr, "hashCode", "()I"), nullptr);
        EXPECT_FALSE(call.Pending());
        // A real method still resolves after the failed look-ups.
        EXPECT_NE(call.Method(object, "hashCode", "()I"), nullptr);
        return int(kSuccess);
    });
    EXPECT_EQ(code, kSuccess);
}

TEST(EngineCall, GuardClearsWhatAnOperationLeftPending) {
    JNIEnv* env = OpenTestSession();
    int code = GuardedCall("test", [&](EngineCall& call) {
        // The lambda reports success with an exception still pending; the guard keeps the lambda's
        // code but clears the exception.
        Throw(call.env(), "java/lang/IllegalStateException");
        return int(kSuccess);
    });
    EXPECT_EQ(code, kSuccess);
    EXPECT_FALSE(env->ExceptionCheck());

    // A C++ exception escaping the lambda does not propagate out of GuardedCall; it becomes
    // kOtherFailure.
    code = GuardedCall("test", [&](EngineCall&) -> int { throw std::runtime_error("unexpected"); });
    EXPECT_EQ(code, kOtherFailure);
}

TEST(EngineCall, OtherThreadIsRefused) {
    OpenTestSession();
    int code = kSuccess;
    bool ran = false;
    // Joining before the checks makes the writes to code and ran visible here; ran stays false
    // because the guard refuses before invoking the lambda on a thread other than the session's.
    std::thread other([&] {
        code = GuardedCall("test", [&](EngineCall&) {
            ran = true;
            return int(kSuccess);
        });
    });
    other.join();
    EXPECT_EQ(code, kOtherFailure);
    EXPECT_FALSE(ran);
}

TEST(EngineCall, TextsCrossUnchanged) {
    OpenTestSession();
    // Includes a character above U+FFFF, which takes a surrogate pair in UTF-16 and four bytes in
    // UTF-8.
    const std::u16string wide = u"Mu\u00F1oz \u20AC \U0001F50F";
    GuardedCall("test", [&](EngineCall& call) {
        jstring fromUtf8 = call.Utf8("Mu\xC3\xB1oz \xE2\x82\xAC \xF0\x9F\x94\x8F");
        EXPECT_EQ(call.ToU16(fromUtf8), wide);
        // CopyWide returns a buffer the caller releases with std::free.
        char16_t* copy = call.CopyWide(call.Wide(wide));
        EXPECT_EQ(std::u16string(copy), wide);
        std::free(copy);
        return int(kSuccess);
    });
}

TEST(EngineCall, PasswordArraysAreClearedWhenTheCallEnds) {
    OpenTestSession();
    JNIEnv* env = nullptr;
    jcharArray kept = nullptr;
    GuardedCall("test", [&](EngineCall& call) {
        env = call.env();
        // The expected length counts UTF-16 code units, so the character above U+FFFF counts
        // twice.
        jcharArray chars = call.CharArray("s3cr\xC3\xA9t \xF0\x9F\x94\x8F");
        const std::u16string expected = u"s3cr\u00E9t \U0001F50F";
        EXPECT_EQ(env->GetArrayLength(chars), jsize(expected.size()));
        std::u16string seen(expected.size(), u'?');
        env->GetCharArrayRegion(chars, 0, jsize(seen.size()),
                                reinterpret_cast<jchar*>(seen.data()));
        EXPECT_EQ(seen, expected);
        // A global reference keeps the array reachable after the call, so its contents can be
        // inspected once the guard has finished.
        kept = static_cast<jcharArray>(env->NewGlobalRef(chars));
        return int(kSuccess);
    });
    ASSERT_NE(kept, nullptr);
    const jsize length = env->GetArrayLength(kept);
    std::u16string after(static_cast<std::size_t>(length), u'?');
    env->GetCharArrayRegion(kept, 0, length, reinterpret_cast<jchar*>(after.data()));
    // Same length, every element zero: the end of the guarded call wiped what CharArray made.
    EXPECT_EQ(after, std::u16string(static_cast<std::size_t>(length), u'\0'));
    env->DeleteGlobalRef(kept);
}
