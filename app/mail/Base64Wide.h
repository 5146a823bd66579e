#pragma once
// Base64 of whole three-byte groups sixteen or 32 characters at a time, with
// the processor's byte-shuffle instructions where it has them (SSSE3, AVX2,
// AVX-512 VBMI on x86-64).
// The characters are exactly those of the byte-by-byte encoder; this only
// takes the bulk of the work off it.

#include <cstddef>

namespace mail {

// Encodes whole groups from the start of data into out (four characters
// for every three bytes) and gives how many bytes it took: a multiple of
// three, 0 where the instructions are missing or length is under 16. Reads
// nothing outside data[0, length).
size_t EncodeWholeGroupsWide(const unsigned char* data, size_t length, char* out);

// The widest steps the processor allows (32 characters with AVX-512 VBMI
// lookups or AVX2), or narrower ones only (so tests reach every kind on a
// processor that has the widest).
enum class WideSteps { Widest, Avx2, Sixteen };

// Encodes lines blocks of lineBytes bytes (a multiple of three, at least
// 16), each followed by CR LF, into out; false, with nothing written, where
// the instructions are missing or lineBytes does not fit.
bool EncodeLinesWide(const unsigned char* data, size_t lines, size_t lineBytes, char* out,
                     WideSteps steps = WideSteps::Widest);

} // namespace mail
