#include "heap_limits.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace larkwheel::shell {

void return_freed_memory() {
#if defined(__GLIBC__)
    // Fixed values also end the library's own raising of them.
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);  // a larger block is mapped on its own, unmapped when freed
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);  // free space beyond this at the heap's top goes back
    malloc_trim(0);
#endif
}

}  // namespace larkwheel::shell
