#include "heap_limits.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace larkwheel_lib {

void return_freed_memory_at_once() {
#if defined(__GLIBC__)
    // Fixed values also end the library's own raising of them.
    constexpr int kLargeBlock = 128 * 1024;  // mapped on its own, unmapped when freed
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);  // free space at the heap's top beyond this goes back
#endif
}

}  // namespace larkwheel_lib
