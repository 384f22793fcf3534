#include "platform/large_buffer.h"

namespace vsk::platform {

// Large pages on Windows need a privilege that users do not have.
void AdviseLargeBuffer(void*, std::size_t) {}

}  // namespace vsk::platform
