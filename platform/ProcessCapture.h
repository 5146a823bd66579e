#pragma once
// RunAndCapture: run a program, wait for it, and keep what it wrote.
//
// The child's standard output and standard error share one pipe, its
// standard input is /dev/null. The pipe is read in pieces of up to 1022
// bytes; the first capacity-1 bytes are kept in output, which always ends
// with a zero byte (when capacity > 0); the rest is read and dropped, so a
// child that writes more than fits never blocks. Reading stops when every
// writer has closed the pipe, or when the child has ended and what it wrote
// has been read (a background grandchild that keeps the pipe open does not
// hold us up).
//
// Returns the child's exit code (128 + signal when a signal ended it), or
// 1 when it cannot be had. When something fails, one line goes to standard
// output and the result is 1:
//   CreatePipe Error : <errno>
//   CreateProcess "<command line>" Error : <errno>   (program cannot start)
//   CreateThread Error : <errno>
//
// The argument-vector form runs exactly arguments[0] (searched in PATH when
// it holds no '/'), never a shell. The text form splits the command line
// with SplitCommandLine (platform/CommandLine.h) first, so blanks, quotes,
// ';' or '$' in a path cannot make anything else run.
//
// Blocks the calling thread until the child has ended.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

int RunAndCapture(const std::vector<std::string>& arguments, char* output, size_t capacity);
int RunAndCapture(std::string_view commandLine, char* output, size_t capacity);
// So that RunAndCapture({"prog", "arg"}, ...) means the vector form.
inline int RunAndCapture(std::initializer_list<std::string> arguments, char* output,
                         size_t capacity) {
    return RunAndCapture(std::vector<std::string>(arguments), output, capacity);
}

} // namespace platform
