#pragma once
// A language file to start a translation from: a section per form and a key
// for every text that a translation run looks up, each with the text the form
// holds now, as a translator edits it. Translating this file and running with
// it changes only what the translator changed: run as it is, it leaves every
// form file as it was.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_form_value.h"
#include "language/code_page.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::engine {

class LanguageFile;

// An entry the template writes, as tools that carry a translation elsewhere
// (an exchange format) take it: names and texts in the code page.
struct TemplateEntry {
    std::string section;
    std::string key;
    std::string formText;            // the text every place that looks the key up holds
    std::vector<std::string> files;  // the form files that look it up, relative to the folder
    // False for a key left out (its text cannot stand on a line, places hold
    // different texts: formText is the first) and a menu separator: only an
    // old file's entry is carried for it.
    bool offered = true;
};

struct LanguageTemplate {
    // The language file in UTF-8, lines ending in CR LF: the forms' texts
    // converted from their code page (EncodeLanguageText writes it out).
    std::string text;
    int forms = 0;
    int keys = 0;        // written as entries
    int leftOut = 0;     // written as comment lines
    int separators = 0;  // menu separators ("-"), not offered
    // With an old language file: its translations carried over, keys it
    // lacks, and its entries that no form looks up any more.
    int carried = 0;
    int newKeys = 0;
    int gone = 0;
    // Of the old file's entries that record their source: those still the
    // source itself (untranslated: the form's text now offered in their
    // place), and translations whose source is no longer the form's text
    // (carried, marked). New keys offered the translation of the same text
    // from elsewhere in the old file.
    int untranslated = 0;
    int sourceChanged = 0;  // carried marked fuzzy: the form's text changed
    int carriedByText = 0;  // keys given the old file's translation of their text
    int fromMemory = 0;     // keys given a suggestion of the memory
    // Every key looked up, in the template's order (sections it leaves out aside).
    std::vector<TemplateEntry> entries;
    // Form files on which a run would stop: path and the message shown.
    std::vector<std::pair<std::string, std::string>> failures;
};

// Walks `startFolder` as a run does, puts every form through the run's steps
// in memory, and changes nothing. `files` null for the machine's own. The
// forms' texts are in `codePage`, and so are those of `old`.
//
// Each entry is written with its source, the form's text it is made from, in
// a ";~ source:" comment above it, and the file records its code page
// (entry_marks.h). With `old`, a language file for an earlier version, every
// key it answers gets its value byte for byte, so that a run with the
// template does what a run with `old` does, except where `old` records
// sources, as gettext's msgmerge merges: an entry that is still its source
// (never translated) is not carried, the form's text now is offered; a
// translation whose source is no longer the form's text is carried to review
// (";~ fuzzy", its old source as ";~ previous:"), unless the old text moved
// to another key, whose translation it then is; a key `old` does not
// translate gets the translation its text has elsewhere in `old` (the one
// used most), to review unless taken from an entry no form looks up any
// more (a renamed component or form). Marks and the translator's comments go
// with their entries; the entries of `old` that no form looks up, and those
// it keeps as obsolete, are kept at the end as obsolete, but for offers never
// translated. Marks the entries of `old` as looked up.
// What a template offers as the value of a key the old file does not answer:
// the form's text (bytes of the code page) as it is when empty, else made from it.
using TemplateOffer = std::function<std::string(std::string_view formText)>;

// The translations a memory holds of a text or of one like it, for a key
// still to translate: bytes of the code page, the score in percent (100:
// the same text), where they come from.
struct MemorySuggestion {
    std::string source, translation;
    int score = 100;
    std::string origin;
};
using TemplateMemory = std::function<std::vector<MemorySuggestion>(std::string_view formText)>;

// With `memory`, each key still to translate gets the memory's translations
// of its text (and of like texts, with their score) as commented
// suggestions, as the old file's are.
LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files = nullptr,
                                      const LanguageFile* old = nullptr, CodePage codePage = CodePage::Windows1252,
                                      const TemplateOffer& offer = {}, const TemplateMemory& memory = {});


// Why `text` cannot be the value of a language-file line that reads back as
// exactly `text`; empty when it can.
std::string WhyNotAnIniValue(std::string_view text);

// `text` as it is written after "key=": in double quotes when the reader
// would otherwise lose blanks (or tabs) at its ends or quotes around it.
std::string IniValue(std::string_view text);

}  // namespace vsk::engine
