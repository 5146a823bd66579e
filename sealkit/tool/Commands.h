#pragma once
// The tool's commands, each over the library's exports. Every command
// returns the process exit status: the library's result code (0 success,
// 7 also "a signature is invalid"), or kUsage for a wrong command line.

#include "sealkit/tool/Arguments.h"

namespace sealkit::tool {

inline constexpr int kUsage = 64;

int Sign(const Arguments& args);
int Add(const Arguments& args);
int Verify(const Arguments& args);
int List(const Arguments& args);
int Encrypt(const Arguments& args);
int Decrypt(const Arguments& args);

// The help text of a command ("" = the overview); nullptr when unknown.
const char* HelpText(const std::string& command);

} // namespace sealkit::tool
