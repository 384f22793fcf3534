#pragma once
// One fuzz input run through the language file's reader, shared by the
// libFuzzer target and by the test that replays the inputs it once found.
#include <string_view>

namespace vsk::engine {

// The input: byte 0 tells how the file is read (bits 0-1: the code page,
// 1250, 1251, 1252, 1252; bits 2-4: the encoding named, none, UTF-8,
// UTF-16 LE, UTF-16 BE, or the code page's bytes), the rest is the file.
// What must hold for every file: the reader lists problems on lines the
// file has; every lookup answers as a plain model of the INI rules does
// (first section of a name, first entry of a key, ASCII letter case
// ignored), a copy of the file alike; and a file without problems, saved as
// UTF-8 or UTF-16 with its byte-order mark, reads back to the same texts.
// A broken property raises std::logic_error.
void RunLanguageFileFuzzInput(std::string_view data);

}  // namespace vsk::engine
