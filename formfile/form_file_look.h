#pragma once
// What a file that is no binary form file looks like, for the message that
// refuses it: a user who meets "Invalid stream format" on a file wants to
// know what the file is.
#include <string>
#include <string_view>

namespace vsk::formfile {

// True for the beginning of a binary form: a form file's resource header
// (0xFF, then the type 10 as a word) or a bare form's "TPF0". For a message
// about a file given where something else belongs; the readers check more.
bool LooksLikeBinaryForm(std::string_view bytes);

// "Not a binary form file: it begins with "PK#3#4#20#0" (a ZIP archive)."
// The first bytes are shown as the text form shows a string: printable ASCII
// as it is, every other byte as "#" and its value.
std::string NotAFormFileDetail(std::string_view bytes);

// The command that makes a form file of such bytes, where there is one
// ("vsktrans tobinary makes a binary form file of it."), or nothing.
std::string NotAFormFileHint(std::string_view bytes);

}  // namespace vsk::formfile
