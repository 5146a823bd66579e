// The C entry point over the project's one extractor (platform/ZipExtraction.h),
// which holds the safety rules this library promises.
#include "renewkit/dunzip/Dunzip.h"

#include "platform/ZipExtraction.h"

#include <cstdio>
#include <string>

// Extract returns the extractor's error code unchanged as dunzip's result, so each DUNZIP_E code
// must equal its platform counterpart; a mismatch stops the build instead of reporting the wrong
// reason.
static_assert(int(DUNZIP_E_OPEN) == platform::kZipOpen &&
                  int(DUNZIP_E_UNSAFE) == platform::kZipUnsafe &&
                  int(DUNZIP_E_READ) == platform::kZipRead &&
                  int(DUNZIP_E_WRITE) == platform::kZipWrite &&
                  int(DUNZIP_E_NOMATCH) == platform::kZipNoMatch &&
                  int(DUNZIP_E_SIZE) == platform::kZipSize,
              "dunzip's codes are the extractor's");

namespace {

// snprintf cuts the text to fit the 512-byte errorText and always ends it with a zero, and
// returning the code lets callers fail in a single return statement.
int Fail(DunzipCommand* command, int code, const std::string& text) {
    std::snprintf(command->errorText, sizeof command->errorText, "%s", text.c_str());
    return code;
}

int Extract(DunzipCommand* command) {
    platform::ZipExtractOptions options;
    // A null or empty pattern means every member.
    options.pattern = command->filePattern && *command->filePattern ? command->filePattern : "*.*";
    options.recurse = command->recurse != 0;
    options.overwrite = command->overwrite != 0;
    options.maxTotalSize = command->maxTotalSize;
    // With useDescriptor the archive is never opened by name; zipFile, or "(descriptor)" when it
    // is null, is passed only as the fifth argument.
    auto result = command->useDescriptor
                      ? platform::ExtractZipFromDescriptor(
                            command->zipDescriptor, command->destination, options, nullptr,
                            command->zipFile ? command->zipFile : "(descriptor)")
                      : platform::ExtractZip(command->zipFile, command->destination, options);
    if (!result)
        return Fail(command, result.error().code, result.error().context);
    return DUNZIP_OK;
}

} // namespace

extern "C" int32_t dunzip(DunzipCommand* command) {
    if (!command)
        return DUNZIP_E_ARGUMENT;
    try {
        // The size is checked before errorText is written, so a struct of another layout is never
        // written into.
        if (command->size != sizeof(DunzipCommand))
            return DUNZIP_E_ARGUMENT;
        // Cleared first, so a success returns with an empty reason.
        command->errorText[0] = 0;
        if (command->action != DUNZIP_EXTRACT || (!command->zipFile && !command->useDescriptor) ||
            !command->destination)
            return Fail(command, DUNZIP_E_ARGUMENT, "Orden no admitida");
        return Extract(command);
    } catch (...) {
        return Fail(command, DUNZIP_E_READ, "Error interno");
    }
}
