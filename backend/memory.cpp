#include "memory.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kalvor::backend {

// Other allocators give large blocks back on their own.
#if defined(__GLIBC__)
void release_free_memory() { malloc_trim(0); }

void return_large_blocks_when_freed() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }
#else
void release_free_memory() {}

void return_large_blocks_when_freed() {}
#endif

} // namespace kalvor::backend
