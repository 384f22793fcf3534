#pragma once
// The version of this build, as CMake's project version sets it.

namespace vsk::cli {

// "1.0.0"
const char* Version();
// The licence file that the program's package holds: the Debian package's
// copyright file, the zip's LICENSE.txt.
const char* LicenceFile();

}  // namespace vsk::cli
