#pragma once
// Whether two names lead to one file: through different spellings, links
// (symbolic or hard) or, on Windows, letter case and short names. A command
// whose output would replace its own input asks before it writes anything;
// the windows tell by it that the folder a run holds is the one they were
// started in.
#include <string>

#include "platform/file_system.h"

namespace vsk::platform {

// True when both names lead to one existing file (the same device and inode;
// on Windows the same volume and file ID). False when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Which file or folder `path` leads to now (links followed): its device and
// number (on Windows its volume and file ID), size and time left out, as a
// folder's change with its entries. Unknown when it is missing.
FileIdentity IdentityOf(const std::string& path);

// Whether two known identities are one file; false when either is unknown.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace vsk::platform
