#pragma once
// Buffers of many megabytes (a whole form, its text, a language file's
// entries) are written once from start to end. Touched page by page, a
// 50 MB text costs twelve thousand page faults, which take longer than the
// conversion itself; where the system offers pages of 2 MB on request, a
// buffer is put on them.
#include <cstddef>
#include <string>
#include <vector>

namespace vsk::platform {

// A hint about memory not yet touched: no effect on what the memory holds,
// nothing happens where the system has no such pages, and small buffers are
// left alone.
void AdviseLargeBuffer(void* data, std::size_t size);

// Reserves `capacity` (a string or vector) and gives the hint for it.
template <typename Container>
void ReserveLarge(Container& c, std::size_t capacity) {
    c.reserve(capacity);
    AdviseLargeBuffer(c.data(), c.capacity() * sizeof(*c.data()));
}

}  // namespace vsk::platform
