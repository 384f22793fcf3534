#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace vsk::platform {

void AdviseLargeBuffer(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    if (size < 2 * kHugePage) return;
    // Only whole huge pages inside the buffer: the memory around it belongs
    // to others.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint; failure changes nothing
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace vsk::platform
