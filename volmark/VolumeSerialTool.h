#pragma once
// volmark: prints the serial number of a drive's volume.
//
//   volmark <argument>
//
// The argument's first character is the drive letter, case ignored; the rest
// is not looked at ("C", "c:", "C:\some\path" all mean drive C:). On Linux an
// argument that starts with "/" names a folder or file instead, and the
// volume that holds it is read.
//
// Success: the serial as an unsigned decimal number, with no line end, on
// standard output; exit 0. Without an argument: a usage line on standard
// error, exit 2. When the volume information cannot be read (no such drive,
// no medium): one line on standard error, nothing on standard output, exit 1.

#include <iosfwd>
#include <span>
#include <string>

namespace volmark {

int RunVolumeSerialTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace volmark
