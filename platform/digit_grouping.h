#pragma once
// Counts of bytes as the messages give them to people.
#include <cstdint>
#include <string>

namespace vsk {

// `n` in decimal with a comma between groups of three digits ("1,048,576").
std::string GroupedDigits(std::uint64_t n);

}  // namespace vsk
