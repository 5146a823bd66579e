/*
 * Fills and empties class-table slots. A slot gets a global reference to a class found by name.
 * IsShared tells the aliasing gSharedClasses slots apart, so those are looked up only once and
 * released only by ReleaseSharedClasses.
 */
#include "bridge/ClassTable.h"

#include <cstdio>

namespace bridge {

SharedClasses gSharedClasses;

namespace {

bool IsShared(const jclass* slot) {
    const auto* first = reinterpret_cast<const jclass*>(&gSharedClasses);
    // Treats SharedClasses as an array of jclass, one per member, so that membership can be tested
    // by address.
    const auto* end = first + sizeof(SharedClasses) / sizeof(jclass);
    return slot >= first && slot < end;
}

void Release(JNIEnv* env, jclass* slot) {
    if (*slot == nullptr)
        return;
    env->DeleteGlobalRef(*slot);
    *slot = nullptr;
}

} // namespace

void LoadClassEntries(JNIEnv* env, std::span<const ClassEntry> entries) {
    for (const auto& entry : entries) {
        if (entry.slot == nullptr) {
            if (env->ExceptionCheck()) {
                env->ExceptionDescribe();
                env->ExceptionClear();
            }
            continue;
        }
        if (IsShared(entry.slot)) {
            if (*entry.slot != nullptr)
                continue;
        } else {
            // Drops a reference left by an earlier load, so reloading a list does not hold two
            // references.
            Release(env, entry.slot);
        }
        jclass local = env->FindClass(entry.path);
        if (local == nullptr) {
            // FindClass raised NoClassDefFoundError; the message says it all.
            env->ExceptionClear();
            if (entry.message != nullptr)
                std::fputs(entry.message, stderr);
            continue;
        }
        *entry.slot = static_cast<jclass>(env->NewGlobalRef(local));
        // Only the global reference is kept in the slot; the local one is freed at once.
        env->DeleteLocalRef(local);
    }
}

void ReleaseClassEntries(JNIEnv* env, std::span<const ClassEntry> entries) {
    for (const auto& entry : entries)
        if (entry.slot != nullptr && !IsShared(entry.slot))
            Release(env, entry.slot);
}

void ReleaseSharedClasses(JNIEnv* env) {
    auto* first = reinterpret_cast<jclass*>(&gSharedClasses);
    for (std::size_t i = 0; i < sizeof(SharedClasses) / sizeof(jclass); ++i)
        Release(env, first + i);
}

} // namespace bridge
