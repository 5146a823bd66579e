#pragma once
// The class tables of the proxy families. Each family keeps the class
// references it needs in a process-wide record, filled when the engine
// session opens and released only by sealkit's finalisation. One entries
// list per family drives both: LoadClassEntries looks the classes up in the
// list's order (its "Can't find" lines come in that order), and
// ReleaseClassEntries releases the same slots. A class that cannot be found
// leaves its slot empty after its line on stderr; the operations that need
// it then fail with kOtherFailure.
//
// The exception classes that many families test for live once, in
// gSharedClasses; a family's record holds references to those slots and its
// list still names them at their place, so a missing one is reported where
// the family expects it. A shared slot already filled is not looked up
// again, and only ReleaseSharedClasses empties it.

#include <jni.h>

#include <initializer_list>
#include <span>

namespace bridge {

struct SharedClasses {
    jclass ioException = nullptr;      // java/io/IOException
    jclass fileNotFound = nullptr;     // java/io/FileNotFoundException
    jclass unrecoverableKey = nullptr; // java/security/UnrecoverableKeyException
    jclass badFormat = nullptr;        // BadFormatException
    jclass communication = nullptr;    // CommunicationException
    jclass authorization = nullptr;    // AuthorizationException
    jclass remoteSevere = nullptr;     // RemoteSevereException
    jclass cmsException = nullptr;     // org/bouncycastle/cms/CMSException
    jclass fileDescriptor = nullptr;   // java/io/FileDescriptor, for OutputFile
};

extern SharedClasses gSharedClasses;

struct ClassEntry {
    jclass* slot;
    const char* path;    // JNI name, e.g. "java/io/IOException"
    const char* message; // line written when the class is missing; nullptr: none
};

// A step of a list, not a class: an exception left pending is described and
// cleared there.
inline constexpr ClassEntry kDescribePending{nullptr, nullptr, nullptr};

// Looks up every class in order and keeps a global reference to each.
void LoadClassEntries(JNIEnv* env, std::span<const ClassEntry> entries);
inline void LoadClassEntries(JNIEnv* env, std::initializer_list<ClassEntry> entries) {
    LoadClassEntries(env, std::span<const ClassEntry>(entries.begin(), entries.size()));
}
// Releases every slot of the list that is set and not shared, and empties it.
void ReleaseClassEntries(JNIEnv* env, std::span<const ClassEntry> entries);
// Releases the shared slots (after every family's).
void ReleaseSharedClasses(JNIEnv* env);

} // namespace bridge
