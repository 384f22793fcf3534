#pragma once
// Whether two names lead to one file: through different spellings, links
// (symbolic or hard) or, on Windows, letter case and short names. A command
// whose output would replace its own input asks before it writes anything.
#include <string>

namespace vsk::platform {

// True when both names lead to one existing file (the same device and inode;
// on Windows the same volume and file ID). False when either is missing.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vsk::platform
