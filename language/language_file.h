#pragma once
// A language file: INI layout, one section per form, keys naming a component
// and a property or list entry, values holding the translated texts.
//
// Read once into memory. What the layout leaves open follows the Windows
// profile functions: section and key names match regardless of ASCII letter
// case; blanks around names and values are removed; the first of repeated
// keys wins and a later section of an already seen name is ignored; a line
// whose first non-blank character is ";" is a comment; a value wrapped in
// matching double or single quotes loses them. Values are read whole, however
// long. Lines before the first section header belong to a section with an
// empty name.
//
// Comments beginning with ";~" mark entries (entry_marks.h): ";~ source:
// TEXT" records the form's text an entry was translated from (the template
// writes it above each key), others mark it to review or kept on purpose;
// they belong to the next entry of their section, as do a translator's own
// comment lines above them. A translator's comment lines above no entry are
// kept too: those before the first section are the file's header, those
// below a section's last entry close that section. Lines ";~ obsolete: LINE"
// keep the entries no form looks up any more; ";~ code page: N" before the
// first section records the code page of the forms' texts. The product's
// reader skips them all.
//
// The one way in to reading a language file: Load (or LoadForFolder) reads
// its bytes, decodes them into the code page (language_file_text.h, beneath
// this and knowing nothing of sections and keys), parses the text, and then
// refuses the file or keeps its problems. Parse takes a text decoded already.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/code_page.h"
#include "language/entry_marks.h"
#include "language/language_file_text.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::engine {

// What follows ";~" in the comment that records an entry's source.
inline constexpr std::string_view kSourceComment = kSourceMark;

// Real language files have a few hundred kilobytes; a bigger one than this is
// refused before it is read, so that a planted or runaway file cannot fill
// the memory (it takes about twice its size once parsed).
inline constexpr std::uint64_t kLargestLanguageFile = 256ull << 20;

class LanguageFile {
public:
    // Keys and values are views into the file's text, which the LanguageFile
    // (and every copy of it) keeps: loading a file of a quarter of a million
    // lines allocates a few blocks, not two strings a line.
    struct Entry {
        std::string_view key;    // as written, blanks removed
        std::string_view value;  // quotes removed
        int line = 0;            // line number in the file
        bool hasValue = true;    // false for a line without "=": it yields no value
        mutable bool lookedUp = false;
    };
    struct Section {
        std::string name;
        int line = 0;
        std::span<const Entry> entries;  // in file order, repeated keys included
        mutable bool lookedUp = false;
        // The translator's comment lines below its last entry, as written.
        std::vector<std::string> closingComments;
    };

    // An entry kept behind ";~ obsolete:" lines, with the section it stood in.
    struct ObsoleteEntry {
        std::string section;
        std::string key;
        std::string value;
        bool hasValue = true;
        EntryMarks marks;
        int line = 0;  // of its entry line
    };
    // The translator's comment lines that close a section of the obsolete
    // lines, below its last obsolete entry.
    struct ObsoleteClosing {
        std::string section;
        std::vector<std::string> comments;
        std::size_t after = 0;  // how many of ObsoleteEntries() stand above them
    };

    // How to read a file where its name and bytes do not say it.
    struct ReadOptions {
        std::optional<CodePage> codePage;       // by default the one of the language its name names
        std::optional<NamedEncoding> encoding;  // by default its evident encoding
        // Keep the problems (Problems()) rather than refuse the file.
        bool keepProblems = false;
    };

    // EFOpenError when the file is missing, cannot be opened or is larger
    // than kLargestLanguageFile (also when it grows while read), EInOutError
    // when reading it fails. The file is decoded into `codePage` (by default
    // the code page of the language its name names; language_file_text.h):
    // EEncodingError, naming every line, when it holds a character that code
    // page cannot, bytes its encoding cannot, or a NUL in a name or value.
    static LanguageFile Load(const std::string& path);
    static LanguageFile Load(const std::string& path, CodePage codePage);
    static LanguageFile Load(const std::string& path, const ReadOptions& reading);
    // As Load, for a language file given to a command that works in
    // `folder`, whose tree `files` holds (FileSystem::HoldTree): one that
    // lies in that tree is read through the hold, as the forms are, never
    // through a link planted there; one outside it as the user named it.
    static LanguageFile LoadForFolder(platform::FileSystem& files, const std::string& path, const std::string& folder,
                                      const ReadOptions& reading);
    // `text` is in the code page already. Never refuses it: a NUL in a name
    // or value is one of its Problems().
    static LanguageFile Parse(std::string_view text, const std::string& name = {});

    LanguageFile() = default;
    // A copy shares the text and has entries of its own.
    LanguageFile(const LanguageFile& other);
    LanguageFile& operator=(const LanguageFile& other);
    LanguageFile(LanguageFile&&) noexcept = default;
    LanguageFile& operator=(LanguageFile&&) noexcept = default;

    // The value stored under section and key, or nullptr when the section or
    // the key is absent (or the key's line has no "="). O(1) on average.
    // Marks what it finds as looked up and remembers where it found it, so a
    // file is looked up by one thread at a time.
    // The pointer stays valid as long as the file.
    const std::string_view* Find(std::string_view section, std::string_view key) const;
    // The same, giving the entry, also one of a line without "=".
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    // Every section in file order, repeated ones included; the first of a
    // name is the one lookups use. For listing and for telling which texts
    // were never looked up.
    const std::vector<Section>& Sections() const { return sections_; }
    const std::string& Name() const { return name_; }
    // How the file was read: its encoding and the code page its texts are in.
    TextEncoding Encoding() const { return encoding_; }
    CodePage TextCodePage() const { return codePage_; }
    std::string Reading() const { return DescribeReading(encoding_, codePage_, marked_); }
    // The size of its decoded text, which it holds in memory.
    std::size_t TextSize() const { return text_ ? text_->size() : 0; }
    // What no form can take, in file order: characters or bytes the file's
    // encoding or code page cannot give (each read as "?"), NUL characters
    // in names and values. Load refuses a file with any, unless told to
    // keep them.
    const std::vector<TextProblem>& Problems() const { return problems_; }

    // The form's text that the entry was translated from, as its ";~ source:"
    // comment records it; nothing for an entry without one. `entry` is one
    // of this file's.
    std::optional<std::string_view> RecordedSource(const Entry& entry) const;
    bool RecordsSources() const { return recordsSources_; }
    // The marks above an entry (entry_marks.h), its translator's comments
    // among them; null for an entry without any. `entry` is one of this file's.
    const EntryMarks* Marks(const Entry& entry) const;
    // True when some entry is marked fuzzy or records its source: only then
    // may a lookup be held back for review.
    bool MarksEntries() const { return !marks_.empty(); }
    // The entries kept as obsolete, in file order.
    const std::vector<ObsoleteEntry>& ObsoleteEntries() const { return obsolete_; }
    // The comments that close sections of the obsolete lines, in file order.
    const std::vector<ObsoleteClosing>& ObsoleteClosings() const { return obsoleteClosings_; }
    // The translator's comment lines before the first section, as written:
    // neither marks nor the template's own notes.
    const std::vector<std::string>& HeaderComments() const { return header_; }
    // The code page its ";~ code page:" line records; nothing without one.
    std::optional<CodePage> RecordedCodePage() const { return recordedCodePage_; }

    // The hash of a section's key as the index uses it, with the process's
    // own seed or with `seed`: made from a seed no one outside the process
    // knows, so that keys chosen to share one hash cannot be written down.
    static std::uint64_t KeyHash(std::size_t section, std::string_view key);
    static std::uint64_t KeyHash(std::size_t section, std::string_view key, std::uint64_t seed);

private:
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
        static std::uint64_t Seeded(std::string_view s, std::uint64_t seed) noexcept;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    // One open-addressing table for the keys of all sections: a lookup
    // touches one small slot and then the entry itself, which lies next to
    // the entries looked up just before it when the file follows the form.
    struct Slot {
        std::uint32_t tag = 0;    // upper bits of the hash
        std::uint32_t entry = 0;  // 1 + index into refs_; 0 for an empty slot
    };
    struct EntryRef {
        std::uint64_t hash;  // KeyHash of section and key: most keys are told apart by it alone
        std::uint32_t section;
        std::uint32_t entry;  // index into entries_
    };

    static LanguageFile ParseOwned(std::string&& text, const std::string& name);
    // The file's bytes decoded as `reading` says, parsed, and refused with
    // every problem unless `reading` keeps them.
    static LanguageFile Decode(std::string&& bytes, const std::string& path, const ReadOptions& reading);
    void ParseText();
    void AddSection(std::string_view name, int line);
    void AddEntry(std::string_view key, std::string_view value, bool hasValue, int line);
    // Points every section at its part of entries_, once they no longer move.
    void SetSectionEntries();
    void BuildKeyIndex();
    // The index of the first section of that name, or false when there is none.
    bool FindSection(std::string_view name, std::size_t& index) const;
    void FindNulProblems();
    bool MayHold(std::uint64_t hash) const;
    const Entry& RefEntry(const EntryRef& ref) const { return entries_[ref.entry]; }

    std::string name_;
    std::shared_ptr<const std::string> text_;  // what the entries' views point into
    TextEncoding encoding_ = TextEncoding::CodePageBytes;
    bool marked_ = true;  // UTF-16 with its byte-order mark (else read so because --encoding named it)
    CodePage codePage_ = CodePage::Windows1252;
    std::vector<TextProblem> problems_;
    std::vector<Section> sections_;
    // Per entry with marks, in file order: its index in entries_ and the
    // marks. Few hand-made files have any; a template has some per entry.
    std::vector<std::pair<std::uint32_t, EntryMarks>> marks_;
    bool recordsSources_ = false;
    EntryMarks pending_;  // read from comments, for the next entry
    std::vector<ObsoleteEntry> obsolete_;
    std::vector<ObsoleteClosing> obsoleteClosings_;
    std::string obsoleteSection_;  // the section the obsolete lines read last named
    EntryMarks pendingObsolete_;
    std::optional<CodePage> recordedCodePage_;
    std::vector<std::string> header_;
    void ReadObsoleteLine(std::string_view line, int lineNumber);
    // The comments read since the last entry close the section they stand
    // in (a section line or the end of the file follows): kept with it.
    void CloseSection();
    void CloseObsoleteSection();
    // All entries in file order; each section's lie side by side.
    std::vector<Entry> entries_;
    std::vector<std::size_t> sectionStart_;  // per section, its first entry's index
    // Name -> section; the first section of a name wins.
    std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual> sectionIndex_;
    std::vector<Slot> slots_;  // size a power of two, at most half full
    std::vector<EntryRef> refs_;  // the indexed entries, in file order
    // A blocked Bloom filter over the same hashes: most keys that the file
    // lacks are told apart in one cache line that stays in the cache, where
    // the slot table would cost a trip to memory.
    std::vector<std::uint64_t> filter_;  // blocks of 8 words (one cache line)
    std::size_t filterMask_ = 0;         // number of blocks - 1
    // The entry found last. Forms are looked up in the order of their
    // components, and language files list them in that order too, so the
    // next key is usually one of the next few entries.
    mutable std::size_t lastFound_ = 0;
    // The section asked for last, exactly as asked, and the answer: a form's
    // lookups all name the same section.
    mutable std::string lastSectionAsked_;
    mutable std::size_t lastSectionIndex_ = 0;
    mutable bool lastSectionFound_ = false;
    mutable bool lastSectionValid_ = false;
    // Where entries of the current section go; -1 while a repeated section's
    // lines are skipped.
    long current_ = -1;
};

// ASCII-only letter case and blanks, shared with the lookup.
bool IsProfileBlank(char c);
std::string_view TrimProfileBlanks(std::string_view s);

}  // namespace vsk::engine
