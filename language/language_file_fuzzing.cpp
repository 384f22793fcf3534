/*
 * Takes one fuzz input through decoding, parsing, lookup, copying and saving, and throws
 * std::logic_error at the first property that fails. The first byte selects how the rest is
 * decoded; the decoded text is parsed, and the parsed sections become a plain map that the file's
 * own lookups are compared with. That map points at entries inside the parsed file, so the file
 * has to stay alive while the map is used, also when a copy is being checked. Saving and reading
 * back comes last, for input that raised no problem on the way.
 */
#include "language/language_file_fuzzing.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "language/ascii_case.h"
#include "language/language_file.h"
#include "language/language_file_text.h"

namespace vsk::engine {
namespace {

// The caller builds `what` before the call, whether or not the condition holds, so the message
// expression has to be valid on the passing path too.
void Check(bool condition, const std::string& what) {
    if (!condition) throw std::logic_error("language file fuzzing: " + what);
}

// Bytes from 0x80 up stay as they are, so the copy differs from its source in ASCII case alone:
// 'K' (75) becomes 'k' (107).
std::string LowerAsciiCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Lines as the reader counts them: at most one more than the line ends.
int MostLines(std::string_view text) {
    // CR LF counts twice here, so "a\r\nb" gives 3 for a text of two lines. That is enough for an
    // upper bound, but not for an exact line count.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r'));
}

// The INI rules told plainly: the first section of a name takes the
// lookups, and in it the first entry of a key; names compared with ASCII
// letters folded.
using Model = std::map<std::pair<std::string, std::string>, const LanguageFile::Entry*>;

// The values point into the entries of `file`, so the model may be used only as long as that file
// lives unchanged.
Model MakeModel(const LanguageFile& file) {
    Model model;
    std::set<std::string> seen;
    for (const LanguageFile::Section& s : file.Sections()) {
        const std::string name = UpperAsciiCopy(s.name);
        if (!seen.insert(name).second) continue;  // listed, never looked in
        // emplace leaves an existing pair alone, which is what makes the first of repeated keys
        // win.
        for (const LanguageFile::Entry& e : s.entries) model.emplace(std::make_pair(name, UpperAsciiCopy(e.key)), &e);
    }
    return model;
}

// Asks for each listed key as written, in lower case and with a byte added that makes it absent.
// Sections and expected entries come from the origin, the answers from `file`.
void CheckLookups(const LanguageFile& file, const Model& model, const LanguageFile* entriesOf = nullptr) {
    // `entriesOf` is the file the model's entries belong to, where `file` is a copy.
    const LanguageFile& origin = entriesOf ? *entriesOf : file;
    // In the model's own file the very same entry has to come back. A copy holds entries of its
    // own at other addresses, so there the contents are compared. A null matches only a null.
    auto same = [&](const LanguageFile::Entry* found, const LanguageFile::Entry* expected) {
        if (!found || !expected) return found == expected;
        if (!entriesOf) return found == expected;
        return found->key == expected->key && found->value == expected->value && found->line == expected->line;
    };
    int asked = 0;
    std::set<std::string> seen;
    for (const LanguageFile::Section& s : origin.Sections()) {
        if (!seen.insert(UpperAsciiCopy(s.name)).second) continue;
        for (const LanguageFile::Entry& e : s.entries) {
            // Counts entries, not lookups, and leaves the whole function at entry 4097, which
            // bounds the time a large input can take.
            if (++asked > 4096) return;  // enough for one input; the rest are alike
            // For a repeated key this is the earlier entry, not `e`. The pair is present because
            // the model was built from these sections under the same first-section rule.
            const LanguageFile::Entry* expected = model.at({UpperAsciiCopy(s.name), UpperAsciiCopy(e.key)});
            for (const std::string& key : {std::string(e.key), LowerAsciiCopy(e.key)}) {
                const LanguageFile::Entry* found = file.FindEntry(s.name, key);
                Check(same(found, expected), "FindEntry [" + s.name + "] " + key + " is not the first entry of that key");
                // FindEntry got the section name as written; this call folds it, so section case
                // is exercised as well.
                const std::string_view* value = file.Find(UpperAsciiCopy(s.name), key);
                // An entry without '=' is found by FindEntry but has no value, so Find has to
                // answer null for it.
                Check(expected->hasValue ? value && *value == expected->value : value == nullptr,
                      "Find [" + s.name + "] " + key + " is not the value of the first entry of that key");
            }
            const std::string absent = std::string(e.key) + "\x7F";
            // The file may itself hold a key ending in 0x7F; then the lookup rightly succeeds and
            // nothing is checked.
            if (!model.count({UpperAsciiCopy(s.name), UpperAsciiCopy(absent)}))
                Check(file.FindEntry(s.name, absent) == nullptr, "FindEntry [" + s.name + "] finds a key the file lacks");
        }
    }
}

void CheckEntries(const LanguageFile& file, int lines) {
    int last = 0;
    for (const LanguageFile::Section& s : file.Sections()) {
        Check(s.line >= 0 && s.line <= lines, "a section's line outside the file");
        Check(TrimProfileBlanks(s.name) == s.name, "a section name keeps its blanks");
        for (const LanguageFile::Entry& e : s.entries) {
            Check(e.line >= 1 && e.line <= lines, "an entry's line outside the file");
            // `last` carries on from one section to the next, so the order holds over the whole
            // file and no two entries share a line.
            Check(e.line > last, "entries out of file order");
            last = e.line;
            Check(!e.key.empty() || e.hasValue, "an empty line made an entry");
            Check(TrimProfileBlanks(e.key) == e.key, "a key keeps its blanks");
            Check(!e.hasValue || e.key.find('=') == std::string_view::npos, "a key holds '='");
            Check(e.key.find_first_of("\r\n") == std::string_view::npos &&
                      e.value.find_first_of("\r\n") == std::string_view::npos,
                  "a key or value holds a line end");
        }
    }
}

// Saved in `encoding` with its byte-order mark, a file without problems
// reads back to the same texts.
void CheckSavedAgain(const LanguageText& read, CodePage codePage) {
    const std::optional<std::string> utf8 = CodePageToUtf8Exactly(read.text, codePage);
    if (!utf8) return;  // a byte the code page leaves undefined has no character to save
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        std::string bytes = EncodeLanguageText(*utf8, NamedEncoding{encoding, codePage}, "The fuzz input");
        // No encoding is named here, so the reader has to recognise it from the byte-order mark
        // alone.
        LanguageText again = ReadLanguageText(std::move(bytes), codePage, std::nullopt);
        const std::string name = EncodingName(NamedEncoding{encoding, codePage});
        // front() on an empty list is undefined, and this message is put together even when the
        // check passes, hence the inner test.
        Check(again.problems.empty(), "saved as " + name + " it reads with problems: " +
                                          (again.problems.empty() ? "" : again.problems.front().what));
        Check(again.text == read.text, "saved as " + name + " it reads back to other texts");
    }
}

}  // namespace

void RunLanguageFileFuzzInput(std::string_view data) {
    const unsigned how = data.empty() ? 0 : static_cast<unsigned char>(data[0]);
    // remove_prefix past the end is undefined, so empty input removes nothing and runs as an empty
    // file with `how` 0.
    data.remove_prefix(std::min<std::size_t>(1, data.size()));
    static constexpr CodePage kCodePages[] = {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252,
                                              CodePage::Windows1252};
    const CodePage codePage = kCodePages[how & 3];
    std::optional<NamedEncoding> named;
    // Values 0 and 5 to 7 name no encoding. For example 0x0A is binary 01010: the low two bits
    // give 2, Windows1252, and the next three give 2, Utf16Le.
    switch ((how >> 2) & 7) {
        case 1: named = NamedEncoding{TextEncoding::Utf8, codePage}; break;
        case 2: named = NamedEncoding{TextEncoding::Utf16Le, codePage}; break;
        case 3: named = NamedEncoding{TextEncoding::Utf16Be, codePage}; break;
        case 4: named = NamedEncoding{TextEncoding::CodePageBytes, codePage}; break;
        default: break;
    }

    LanguageText read = ReadLanguageText(std::string(data), codePage, named);
    // Counted on the decoded text, since in UTF-16 a byte 0x0A or 0x0D can be half of another
    // character.
    const int lines = MostLines(read.text) + 1;
    for (const TextProblem& p : read.problems) Check(p.line >= 1 && p.line <= lines, "a problem's line outside the file");
    // This holds one way only: a '?' in the text may also be the file's own.
    Check(read.problems.empty() || read.text.find('?') != std::string::npos, "a problem without its '?'");

    const LanguageFile file = LanguageFile::Parse(read.text, "FUZZ.LNG");
    for (const TextProblem& p : file.Problems())
        Check(p.line >= 1 && p.line <= lines, "a NUL problem's line outside the file");
    CheckEntries(file, lines);
    const Model model = MakeModel(file);
    CheckLookups(file, model);
    const LanguageFile copy(file);
    CheckLookups(copy, model, &file);

    if (read.problems.empty() && file.Problems().empty()) CheckSavedAgain(read, codePage);
}

}  // namespace vsk::engine
