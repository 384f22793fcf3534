#pragma once
// A value of the text form as the string it stands for: what a lookup
// compares with the source an entry records, and what a template offers.
#include <optional>
#include <string>
#include <string_view>

namespace vsk::engine {

// The string a value of the text form stands for: quoted runs ('' inside a
// run is one apostrophe) and character codes (#39) side by side. Nothing when
// it is no such value, or holds a code above 255.
std::optional<std::string> DecodeTextValue(std::string_view value);

}  // namespace vsk::engine
