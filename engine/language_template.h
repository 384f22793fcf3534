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

struct LanguageTemplate {
    std::string text;  // the language file, lines ending in CR LF
    int forms = 0;
    int keys = 0;     // written as entries
    int leftOut = 0;  // written as comment lines
    // Form files on which a run would stop: path and the message shown.
    std::vector<std::pair<std::string, std::string>> failures;
};

// Walks `startFolder` as a run does, puts every form through the run's steps
// in memory, and changes nothing. `files` null for the machine's own.
LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files = nullptr);

// The string a value of the text form stands for: quoted runs ('' inside a
// run is one apostrophe) and character codes (#39) side by side. Nothing when
// it is no such value, or holds a code above 255.
std::optional<std::string> DecodeTextValue(std::string_view value);

// Why `text` cannot be the value of a language-file line that reads back as
// exactly `text`; empty when it can.
std::string WhyNotAnIniValue(std::string_view text);

// `text` as it is written after "key=": in double quotes when the reader
// would otherwise lose blanks at its ends or quotes around it.
std::string IniValue(std::string_view text);

}  // namespace vsk::engine
