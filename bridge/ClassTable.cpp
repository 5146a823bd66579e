#include "bridge/ClassTable.h"

#include <cstdio>

namespace bridge {

void LoadClassEntries(JNIEnv* env, std::initializer_list<ClassEntry> entries) {
    for (const auto& entry : entries) {
        if (*entry.slot != nullptr) {
            env->DeleteGlobalRef(*entry.slot);
            *entry.slot = nullptr;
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
        env->DeleteLocalRef(local);
    }
}

void ReleaseClassEntries(JNIEnv* env, std::initializer_list<jclass*> slots) {
    for (jclass* slot : slots) {
        if (*slot == nullptr)
            continue;
        env->DeleteGlobalRef(*slot);
        *slot = nullptr;
    }
}

} // namespace bridge
