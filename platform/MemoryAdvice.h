#pragma once
// Telling the system how a large buffer will be used. A buffer of many
// megabytes that is filled once from start to end (a message body with a
// large attachment) costs one page fault per 4 KiB page; asking for huge
// pages turns that into one per 2 MiB where the system allows it. Advice
// only: nothing changes where the system ignores it.

#include <cstddef>

namespace platform {

void AdviseSequentialFill(void* data, std::size_t size);

} // namespace platform
