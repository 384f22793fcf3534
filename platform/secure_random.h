#pragma once
// Bytes from the operating system's cryptographic random source, for
// secrets such as the local editor's access token: never a seeded
// pseudo-random generator, whose output another program could guess.
#include <cstddef>
#include <string>

namespace vsk::platform {

// `size` random bytes. EInOutError when the system gives none.
std::string SecureRandomBytes(std::size_t size);

// `bytes` random bytes written as 2 * `bytes` lowercase hexadecimal digits.
std::string SecureRandomHex(std::size_t bytes);

}  // namespace vsk::platform
