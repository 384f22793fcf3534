#pragma once
// A language file to start a translation from: a section per form and a key
// for every text that a translation run looks up, each with the text the form
// holds now, as a translator edits it. Translating this file and running with
// it changes only what the translator changed: run as it is, it leaves every
// form file as it was.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsk::platform {
class FileSystem;
}

namespace vsk::engine {

class LanguageFile;

struct LanguageTemplate {
    std::string text;  // the language file, lines ending in CR LF
    int forms = 0;
    int keys = 0;        // written as entries
    int leftOut = 0;     // written as comment lines
    int separators = 0;  // menu separators ("-"), not offered
    // With an old language file: its translations carried over, keys it
    // lacks, and its entries that no form looks up any more.
    int carried = 0;
    int newKeys = 0;
    int gone = 0;
    // Form files on which a run would stop: path and the message shown.
    std::vector<std::pair<std::string, std::string>> failures;
};

// Walks `startFolder` as a run does, puts every form through the run's steps
// in memory, and changes nothing. `files` null for the machine's own.
// With `old`, a language file for an earlier version, every key it answers
// gets its value byte for byte, so that a run with the template does what a
// run with `old` does; the keys `old` lacks are marked new, and its entries
// that no form looks up are kept at the end as comments. Marks the entries of
// `old` as looked up.
LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files = nullptr,
                                      const LanguageFile* old = nullptr);

// The string a value of the text form stands for: quoted runs ('' inside a
// run is one apostrophe) and character codes (#39) side by side. Nothing when
// it is no such value, or holds a code above 255.
std::optional<std::string> DecodeTextValue(std::string_view value);

// Why `text` cannot be the value of a language-file line that reads back as
// exactly `text`; empty when it can.
std::string WhyNotAnIniValue(std::string_view text);

// `text` as it is written after "key=": in double quotes when the reader
// would otherwise lose blanks (or tabs) at its ends or quotes around it.
std::string IniValue(std::string_view text);

}  // namespace vsk::engine
