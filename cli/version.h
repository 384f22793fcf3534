#pragma once
// The version of this build, as CMake's project version sets it.

namespace vsk::cli {

// "1.0.0"
const char* Version();

}  // namespace vsk::cli
