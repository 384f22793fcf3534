#include "spelling/spelling_review.h"

#include <optional>

#include "language/code_page_utf8.h"
#include "review/dry_run.h"
#include "engine/lookup.h"
#include "review/translation_review.h"
#include "spelling/spell_checker.h"

namespace vsk::spelling {
namespace {

// Letters of the scripts the ten languages are written in: Latin with its
// accented letters, Greek and Cyrillic; no punctuation, digits or symbols.
bool IsLetter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7) return false;
    return c < 0x2000 || (c >= 0x2C00 && c < 0x2E00) || (c >= 0xA640 && c < 0xA6A0);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The length of a placeholder at `i` (%s, %d, %0:s, %-8.2f, %1), 0 for none.
std::size_t PlaceholderAt(std::string_view s, std::size_t i) {
    if (s[i] != '%' || i + 1 >= s.size()) return 0;
    std::size_t j = i + 1;
    if (s[j] == '%') return 2;
    if (IsDigit(static_cast<unsigned char>(s[j]))) {
        while (j < s.size() && IsDigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j < s.size() && s[j] == ':') ++j; else return j - i;  // %1
    }
    while (j < s.size() && (s[j] == '-' || s[j] == '.' || IsDigit(static_cast<unsigned char>(s[j])))) ++j;
    if (j < s.size() && std::string_view("sdfegnmpuxc").find(static_cast<char>(s[j] | 0x20)) != std::string_view::npos)
        return j + 1 - i;
    return 0;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// A word of the form's text, or a name of it with an ending (Finnish
// "Veskosta", Hungarian "Veskóról" are the product's name, inflected).
bool FromSource(const std::string& word, const std::set<std::string>& inSource) {
    const std::string lower = LowerAscii(word);
    if (inSource.count(lower)) return true;
    for (const std::string& s : inSource)
        if (s.size() >= 3 && lower.size() > s.size() && lower.compare(0, s.size(), s) == 0 && word[0] >= 'A' &&
            word[0] <= 'Z')
            return true;
    return false;
}

// A word of the dictionary's in the form's code page, as a finding holds
// its texts until the report is made; nothing where the code page lacks a letter.
std::optional<std::string> InCodePage(std::string_view utf8, engine::CodePage codePage) {
    return engine::Utf8ToCodePage(utf8, codePage);
}

}  // namespace

std::vector<TextWord> WordsOf(std::string_view text) {
    std::vector<TextWord> words;
    TextWord current;
    bool hasDigit = false;
    int column = 0;
    auto end = [&] {
        if (!current.word.empty() && !hasDigit) words.push_back(current);
        current = TextWord();
        hasDigit = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = PlaceholderAt(text, i)) {
            end();
            i += n;
            column += static_cast<int>(n);
            continue;
        }
        // "&&" is an ampersand; a single "&" marks the accelerator and is no
        // part of what is read.
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                end();
                i += 2;
                column += 2;
            } else {
                ++i;
                ++column;
            }
            continue;
        }
        const std::size_t start = i;
        char32_t c;
        if (!engine::NextUtf8(text, i, c)) {
            ++i;
            c = 0xFFFD;
        }
        ++column;
        if (IsLetter(c)) {
            if (current.word.empty()) current.column = column;
            current.word.append(text.substr(start, i - start));
            continue;
        }
        if (IsDigit(c) && !current.word.empty()) {
            hasDigit = true;
            current.word.append(text.substr(start, i - start));
            continue;
        }
        // An apostrophe or hyphen between two letters belongs to the word.
        if ((c == '\'' || c == 0x2019 || c == '-') && !current.word.empty() && i < text.size()) {
            std::size_t k = i;
            char32_t next;
            if (engine::NextUtf8(text, k, next) && IsLetter(next)) {
                current.word.append(text.substr(start, i - start));
                continue;
            }
        }
        if (IsDigit(c)) {
            hasDigit = true;
            current.column = column;
            current.word.append(text.substr(start, i - start));
            continue;
        }
        end();
    }
    end();
    return words;
}

std::set<std::string> ReadWordList(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::set<std::string> words;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty() && line.front() != '#') words.emplace(line);
    }
    return words;
}

bool SpellingReview::Known(const std::string& word) {
    if (ownWords_.count(word) || ownWords_.count(LowerAscii(word))) return true;
    auto [at, fresh] = known_.try_emplace(word, false);
    if (fresh) at->second = checker_.Knows(word);
    return at->second;
}

std::vector<engine::Finding> SpellingReview::Review(const engine::TranslatedForm& form) {
    std::vector<engine::Finding> findings;
    for (const engine::LookedUpText& t : form.texts) {
        if (!t.translated || !t.entry || !t.entry->hasValue) continue;
        const std::string value = engine::CodePageToUtf8(t.entry->value, form.codePage);
        // Words the form's text has too are names, not the translator's words.
        std::set<std::string> inSource;
        if (t.formText)
            for (const TextWord& w : WordsOf(engine::CodePageToUtf8(*t.formText, form.codePage)))
                inSource.insert(LowerAscii(w.word));
        for (const TextWord& w : WordsOf(value)) {
            if (FromSource(w.word, inSource) || Known(w.word)) continue;
            // A compound of known words and names ("Vesko-Kunden").
            if (w.word.find('-') != std::string::npos) {
                bool allKnown = true;
                std::size_t at = 0;
                for (std::size_t dash; allKnown; at = dash + 1) {
                    dash = w.word.find('-', at);
                    const std::string part = w.word.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
                    allKnown = FromSource(part, inSource) || Known(part);
                    if (dash == std::string::npos) break;
                }
                if (allKnown) continue;
            }
            auto [s, fresh] = suggestions_.try_emplace(w.word);
            // A dictionary takes milliseconds a suggestion: a file of
            // thousands of unknown words (a pseudo-translation, another
            // language) gets them for the first few hundred only.
            if (fresh && ++suggested_ <= kSuggestedWords) {
                for (const std::string& suggestion : checker_.Suggest(w.word))
                    if (s->second.size() < 5)
                        if (std::optional<std::string> inCodePage = InCodePage(suggestion, form.codePage))
                            s->second.push_back(*inCodePage);
            }
            // The finding's texts in the code page, as the report decodes them.
            const std::string word = InCodePage(w.word, form.codePage).value_or(w.word);
            engine::Finding f{engine::FindingKind::Spelling, form.section, t.key, t.entry->line, "", word, w.column,
                              s->second};
            f.reason = "\"" + word + "\" (character " + std::to_string(w.column) + ") is not in the dictionary";
            if (!s->second.empty()) {
                f.reason += "; perhaps ";
                for (std::size_t i = 0; i < s->second.size(); ++i) f.reason += (i ? ", " : "") + s->second[i];
            }
            findings.push_back(std::move(f));
        }
    }
    return findings;
}

}  // namespace vsk::spelling
