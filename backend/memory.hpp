#pragma once
// Large requests leave freed memory in the allocator's arenas, one per thread that served one;
// without giving it back, a few clients keep the process at its peak for good.

#include <cstddef>

namespace kalvor::backend {

// Bodies from this size on are followed by release_free_memory().
inline constexpr std::size_t large_body_bytes = 256u << 10;

// Returns the free pages of every arena to the system.
void release_free_memory();

// Has every block from 128 KiB on mapped on its own and unmapped when freed. By default the
// allocator raises that bound to the size of each such block freed, so that later large bodies
// and answers stay in the arenas.
void return_large_blocks_when_freed();

} // namespace kalvor::backend
