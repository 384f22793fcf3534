#pragma once
// Words of the translations that their language's dictionary does not know.
// Not flagged: accelerators (the "&" is taken out of the word), placeholders
// (%s, %0:d, %1), words with digits, words that stand in the form's own
// text too (product and component names), and the translator's own words.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "review/translation_report.h"

namespace vsk::engine {
struct TranslatedForm;
}

namespace vsk::spelling {

class SpellChecker;

// A word of a text: where it begins (in characters, from 1) and its letters.
struct TextWord {
    std::string word;
    int column = 0;
};
// The words of a UTF-8 text, accelerators and placeholders taken out: runs
// of letters, with an apostrophe or hyphen between two letters kept inside.
std::vector<TextWord> WordsOf(std::string_view text);

// One word a line (UTF-8, a byte-order mark allowed); blank lines and lines
// beginning with "#" are passed over.
std::set<std::string> ReadWordList(std::string_view text);

class SpellingReview {
public:
    // The distinct unknown words given suggestions (some 20 ms each with
    // nuspell); the others are named alone.
    static constexpr int kSuggestedWords = 100;

    SpellingReview(const SpellChecker& checker, std::set<std::string> ownWords)
        : checker_(checker), ownWords_(std::move(ownWords)) {}
    // The findings about the translated texts of one form.
    std::vector<engine::Finding> Review(const engine::TranslatedForm& form);

private:
    bool Known(const std::string& word);
    const SpellChecker& checker_;
    std::set<std::string> ownWords_;
    // Each word asked once: a form's texts repeat across forms.
    std::map<std::string, bool> known_;
    std::map<std::string, std::vector<std::string>> suggestions_;
    int suggested_ = 0;
};

}  // namespace vsk::spelling
