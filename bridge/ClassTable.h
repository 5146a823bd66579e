#pragma once
// Helpers for the class tables of the proxy families. Each family keeps the
// class references it needs in process-wide variables, filled when the engine
// session opens and released only by sealkit's finalisation. A class that
// cannot be found leaves its entry empty after a line on stderr; the
// operations that need it then fail with kOtherFailure.

#include <jni.h>

#include <initializer_list>

namespace bridge {

struct ClassEntry {
    jclass* slot;
    const char* path;    // JNI name, e.g. "java/io/IOException"
    const char* message; // line written when the class is missing; nullptr: none
};

// Looks up every class in order and keeps a global reference to each.
void LoadClassEntries(JNIEnv* env, std::initializer_list<ClassEntry> entries);
// Releases every reference that is set and empties its slot.
void ReleaseClassEntries(JNIEnv* env, std::initializer_list<jclass*> slots);

} // namespace bridge
