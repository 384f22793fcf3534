#pragma once
// The order in which Windows lists a folder on NTFS, for every system: names
// compared by their UTF-16 code units, each upper-cased, so that a run and
// its reports visit and list forms alike wherever they run.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vsk::engine {

// `name` (UTF-8; a byte that is no part of UTF-8 stands for U+DC00 + byte,
// which sorts it after every letter) as upper-cased UTF-16 code units.
std::u16string WindowsSortKey(std::string_view name);

// True when Windows lists `a` before `b`; names equal but for letter case
// (two files on a system that tells them apart) keep a fixed order by bytes.
bool WindowsListsBefore(std::string_view a, std::string_view b);

void SortAsWindowsLists(std::vector<platform::FolderEntry>& entries);

}  // namespace vsk::engine
