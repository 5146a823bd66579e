#pragma once
// libdunzip.so: the ZIP extractor renewkit loads by path. One entry point,
//
//   int32_t dunzip(DunzipCommand* command);
//
// which performs command->action on command->zipFile and returns 0 on
// success or one of the DUNZIP_E... codes, with a readable reason in
// command->errorText (always zero-terminated).
//
// DUNZIP_EXTRACT extracts the members matching filePattern (a mask, "*.*"
// for all; quotes around it are dropped) into destination, making their
// stored folders (recurse) and replacing existing files (overwrite); with
// recurse off, members in folders are extracted without their folders.
// No prompt is ever shown (quiet is accepted for the caller's sake).
// Before anything is written, every member name is checked: an absolute
// name, a drive part, or a ".." component fails the whole command with
// DUNZIP_E_UNSAFE, so nothing lands outside destination. Each file is
// written under a fresh name beside its place and renamed into it, so a
// damaged member never leaves an existing file half-written, and neither a
// symbolic nor a hard link in the way is written through.
//
// With useDescriptor the archive is read from zipDescriptor (from its start;
// the caller keeps and closes it) instead of being opened by name, so that
// what was checked is what is unpacked. The sizes the members unpack to
// are added up as they are written: beyond maxTotalSize bytes (0: the
// default, DUNZIP_DEFAULT_MAX_TOTAL) the command fails with DUNZIP_E_SIZE,
// which stops an archive that would fill the disk.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DUNZIP_EXTRACT = 8,
};

enum {
    DUNZIP_OK = 0,
    DUNZIP_E_ARGUMENT = 1,
    DUNZIP_E_OPEN = 2,    // not a readable ZIP file
    DUNZIP_E_UNSAFE = 3,  // a member would leave the destination
    DUNZIP_E_READ = 4,    // a member cannot be read (damaged, unsupported)
    DUNZIP_E_WRITE = 5,   // a file or folder cannot be written
    DUNZIP_E_NOMATCH = 6, // no member matches the pattern
    DUNZIP_E_SIZE = 7,    // the members unpack to more than maxTotalSize
};

#define DUNZIP_DEFAULT_MAX_TOTAL (8ULL << 30)

typedef struct DunzipCommand {
    uint32_t size; // sizeof(DunzipCommand), checked
    int32_t action;
    const char* zipFile;
    const char* filePattern;
    const char* destination;
    int32_t overwrite;
    int32_t quiet;
    int32_t recurse;
    int32_t useDescriptor;
    int32_t zipDescriptor;
    uint64_t maxTotalSize;
    char errorText[512];
} DunzipCommand;

typedef int32_t (*DunzipFunction)(DunzipCommand* command);

#if defined(DUNZIP_BUILDING_LIBRARY)
__attribute__((visibility("default")))
#endif
int32_t
dunzip(DunzipCommand* command);

#ifdef __cplusplus
}
#endif
