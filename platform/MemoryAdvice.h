#pragma once
// Telling the system how a large buffer will be used. A buffer of many
// megabytes that is filled once from start to end (a message body with a
// large attachment) costs one page fault per 4 KiB page; asking for the
// pages of the next stretch in one call saves the faults, and a stretch
// small enough to stay in the cache is still there when it is written.
// Advice only: nothing changes where the system has no such call.
//
// Huge pages are not asked for: on a virtual machine whose host takes back
// the guest's free memory in 2 MiB blocks (free page reporting), a fresh
// huge page is one the host has to supply again, which costs several times
// what the faults it saves do.

#include <cstddef>

namespace platform {

// Makes the whole pages inside [data, data + size) present and writable
// without changing what they hold.
void PrepareForWriting(void* data, std::size_t size);

} // namespace platform
