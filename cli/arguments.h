#pragma once
// What the subcommands that take a language file and a folder share: the
// code-page option, the folder check, and a failure's message that names the
// file it happened on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "language/code_page.h"
#include "language/language_file.h"
#include "language/language_file_text.h"

namespace vsk {
class Exception;
}

namespace vsk::cli {

inline constexpr const char* kCodePageOption = "--code-page";
inline constexpr const char* kEncodingOption = "--encoding";

// Takes "--code-page N" or "--code-page=N" out of `args` (N: 1250, 1251,
// 1252, with or without "cp" or "windows-" before it). False, with `problem`
// set, when the option is there without a code page it knows.
bool TakeCodePageOption(std::vector<std::string>& args, std::optional<engine::CodePage>& codePage,
                        std::string& problem);

// Takes "--encoding NAME" or "--encoding=NAME" (or `option` in its place)
// out of `args` (NAME: utf-8, utf-16le, utf-16be, or a code page as
// --code-page takes it). False, with `problem` set, for a name it does not know.
bool TakeEncodingOption(std::vector<std::string>& args, std::optional<engine::NamedEncoding>& encoding,
                        std::string& problem, const std::string& option = kEncodingOption);

// The problem when `encoding` (named by `encodingOption`) is the bytes of
// another code page than `codePage` (named by `codePageOption`): a file of
// code page bytes has its texts in that code page. Empty when they agree or
// either is not given.
std::string CodePageDisagreement(const std::optional<engine::CodePage>& codePage, const std::string& codePageOption,
                                 const std::optional<engine::NamedEncoding>& encoding,
                                 const std::string& encodingOption);

// Both, for the commands that read a language file. A file named as bytes of
// one code page has its texts in it: a --code-page that names another is a
// problem.
bool TakeReadOptions(std::vector<std::string>& args, engine::LanguageFile::ReadOptions& read, std::string& problem);

inline constexpr const char* kUseChangedOption = "--use-changed";

// Takes every "--use-changed" out of `args`: true when there was one. The
// translations to review (made for another text, marked fuzzy) are then put
// into the forms too, as a run did before it held them back.
bool TakeUseChangedOption(std::vector<std::string>& args);

// The usage error for a FOLDER that is missing or not a folder; 0 when it is
// one.
int CheckFolder(const Command& command, Streams io, const std::string& folder);

// "Language file not found!" with the path, and a hint when the path is a
// folder (the two arguments swapped).
std::string LanguageFileNotFoundText(const std::string& path);
// "vsktrans COMMAND: no form file (*.DFM) below FOLDER": a folder without one
// is most likely not the one meant, and the command did nothing with it.
std::string NoFormFileText(const std::string& command, const std::string& folder);

// What a form's text form given as IN really is, where it is a binary form
// or a language file, put into the failure that reading it as a text gave:
// the failure's detail and the command that makes the right input of it.
void SayWhatTheTextIs(Exception& e, std::string_view firstBytes);

// The failure's message as the utility's error report shows it, preceded by
// the file it happened on when the message does not name it: `formPath`
// (the form file in hand) or else the file the failure carries.
std::string FailureText(const Exception& e, const std::string& formPath = {});

}  // namespace vsk::cli
