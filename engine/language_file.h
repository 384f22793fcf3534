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
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vsk::engine {

class LanguageFile {
public:
    struct Entry {
        std::string key;      // as written, blanks removed
        std::string value;    // quotes removed
        bool hasValue = true; // false for a line without "=": it yields no value
        int line = 0;         // line number in the file
        mutable bool lookedUp = false;
    };
    struct Section {
        std::string name;
        int line = 0;
        std::vector<Entry> entries;  // in file order, repeated keys included
        mutable bool lookedUp = false;
    };

    // EFOpenError when the file is missing or cannot be opened, EInOutError
    // when reading it fails.
    static LanguageFile Load(const std::string& path);
    static LanguageFile Parse(std::string_view text, const std::string& name = {});

    // The value stored under section and key, or nullptr when the section or
    // the key is absent (or the key's line has no "="). O(1) on average.
    // Marks what it finds as looked up.
    const std::string* Find(std::string_view section, std::string_view key) const;

    // Every section in file order, repeated ones included; the first of a
    // name is the one lookups use. For listing and for telling which texts
    // were never looked up.
    const std::vector<Section>& Sections() const { return sections_; }
    const std::string& Name() const { return name_; }

private:
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    using Index = std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual>;

    void AddSection(std::string_view name, int line);
    void AddEntry(std::string_view key, std::string_view value, bool hasValue, int line);

    std::string name_;
    std::vector<Section> sections_;
    std::vector<Index> keyIndex_;  // per section: key -> entry (first wins)
    Index sectionIndex_;           // name -> section (first wins)
    // Where entries of the current section go; -1 while a repeated section's
    // lines are skipped.
    long current_ = -1;
};

// ASCII-only letter case and blanks, shared with the lookup.
bool IsProfileBlank(char c);
std::string_view TrimProfileBlanks(std::string_view s);

}  // namespace vsk::engine
