/*
 * Spells the system's random bytes as hexadecimal text.
 */
#include "platform/secure_random.h"

namespace vsk::platform {

std::string SecureRandomHex(std::size_t bytes) {
    static const char digits[] = "0123456789abcdef";
    const std::string raw = SecureRandomBytes(bytes);
    std::string out;
    out.reserve(2 * raw.size());
    // Unsigned, or a byte like 0xA7 could give a negative index; here it gives "a7".
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace vsk::platform
