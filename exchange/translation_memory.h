#pragma once
// A translation memory as CAT tools keep one: source texts and their
// translations, gathered from TMX memories, PO files and other language
// files, and looked up by a source text for the same text (an exact match)
// or a similar one, with a score in percent as those tools show it.
#include <string>
#include <string_view>
#include <vector>

#include "language/code_page.h"

namespace vsk::exchange {

struct MemoryUnit {
    std::string source, translation;  // in the code page of the memory
    std::string origin;               // the file it comes from
};

struct MemoryMatch {
    const MemoryUnit* unit;
    int score;  // 100 for the same text
};

class TranslationMemory {
public:
    void Add(MemoryUnit unit);
    // Reads `path` (TMX, PO or a language file with recorded sources, told
    // by its content) into the memory, its texts put into `codePage`; what
    // that code page cannot hold is passed over. How many units it gave.
    int Load(const std::string& path, engine::CodePage codePage);

    // The units whose source is `source` or like it (at least `minScore`),
    // best first, each translation once, at most `most`.
    std::vector<MemoryMatch> Find(std::string_view source, int minScore = 75, std::size_t most = 3) const;
    std::size_t Size() const { return units_.size(); }

private:
    std::vector<MemoryUnit> units_;
};

// How alike two texts are, in percent, as CAT tools score a near match: one
// less the characters to insert, delete or change (accelerators left aside)
// over the longer text's; 100 only for the same text.
int MatchScore(std::string_view a, std::string_view b);

}  // namespace vsk::exchange
