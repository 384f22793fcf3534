/*
 * Gathers pairs of source and translation from exchange files and language files, and scores them
 * against a text being looked up. Load picks the reader by trial: text that DetectExchangeFormat
 * refuses is read as a language file. Both routes end in Add, which drops pairs without a real
 * translation. Find screens the units by length, scores the rest with MatchScore and sorts them
 * before it removes repeated translations, so the copy that stays is the best-scored one.
 */
#include "exchange/translation_memory.h"

#include <algorithm>

#include "language/code_page_utf8.h"
#include "language/language_file.h"
#include "platform/files.h"
#include "platform/errors.h"
#include "exchange/translation_import.h"

namespace vsk::exchange {
namespace {

std::optional<std::string> InCodePage(std::string_view utf8, engine::CodePage codePage) {
    return engine::Utf8ToCodePage(utf8, codePage);
}

// A doubled "&&" stands for one literal ampersand and a single "&" is dropped: "Save && &Exit"
// becomes "Save & Exit".
std::string WithoutAccelerators(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

int MatchScore(std::string_view a, std::string_view b) {
    if (a == b) return 100;
    const std::string x = WithoutAccelerators(a), y = WithoutAccelerators(b);
    const std::size_t longer = std::max(x.size(), y.size());
    // Texts such as "&" and "" differ but are both empty by now; returning here avoids a division
    // by zero below.
    if (longer == 0) return 99;
    // Levenshtein over bytes (texts of one code page: a byte a character),
    // one row at a time.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // Holds the previous row's value at j - 1, which the single row has already overwritten
        // when it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    // The loss is rounded up: 3 edits over 17 characters give (300 + 16) / 17 = 18, so the score
    // is 82.
    const int score = static_cast<int>(100 - (row[y.size()] * 100 + longer - 1) / longer);
    // Texts that differ only in accelerators need no edits; the cap keeps 100 for identical ones.
    return std::min(score, 99);
}

void TranslationMemory::Add(MemoryUnit unit) {
    if (unit.translation.empty() || unit.translation == unit.source) return;
    units_.push_back(std::move(unit));
}

int TranslationMemory::Load(const std::string& path, engine::CodePage codePage) {
    const std::size_t before = units_.size();
    const std::string text = platform::ReadWholeFile(path, engine::kLargestLanguageFile, [](std::uint64_t size) {
        return size ? "it has " + std::to_string(size) + " bytes, more than a memory of these forms" : std::string();
    });
    bool exchange = true;
    ExchangeFormat format = ExchangeFormat::Po;
    try {
        format = DetectExchangeFormat(text, path);
    } catch (const EReadError&) {
        exchange = false;  // a language file, then
    }
    if (exchange) {
        for (const ImportedEntry& e : ReadExchangeEntries(text, path, format)) {
            // Entries still to review, obsolete or untranslated must not be offered as known
            // translations.
            if (e.state != TranslationState::Translated) continue;
            std::optional<std::string> source = InCodePage(e.source, codePage),
                                       translation = InCodePage(e.translation, codePage);
            if (source && translation) Add({*source, *translation, path});
        }
    } else {
        const engine::LanguageFile file = engine::LanguageFile::Load(path, codePage);
        for (const engine::LanguageFile::Section& section : file.Sections())
            for (const engine::LanguageFile::Entry& entry : section.entries)
                if (const std::optional<std::string_view> source = file.RecordedSource(entry);
                    source && entry.hasValue && entry.value != "#0")
                    Add({std::string(*source), std::string(entry.value), path});
    }
    // Counts the units Add accepted, not the entries read.
    return static_cast<int>(units_.size() - before);
}

// The matches point into units_, so a later Add or Load can invalidate them.
std::vector<MemoryMatch> TranslationMemory::Find(std::string_view source, int minScore, std::size_t most) const {
    std::vector<MemoryMatch> all;
    for (const MemoryUnit& u : units_) {
        // A text much shorter or longer cannot reach the score.
        const std::size_t a = u.source.size(), b = source.size();
        // With minScore 75, lengths 3 and 6 are skipped (400 < 450), while 5 and 8 are still
        // scored (600 is not below 600).
        if (std::min(a, b) * 100 + 100 < std::max(a, b) * static_cast<std::size_t>(minScore)) continue;
        if (const int score = MatchScore(u.source, source); score >= minScore) all.push_back({&u, score});
    }
    std::stable_sort(all.begin(), all.end(), [](const MemoryMatch& x, const MemoryMatch& y) { return x.score > y.score; });
    // Each translation once, with its best score.
    std::vector<MemoryMatch> found;
    for (const MemoryMatch& m : all)
        if (std::none_of(found.begin(), found.end(),
                         [&](const MemoryMatch& f) { return f.unit->translation == m.unit->translation; }))
            found.push_back(m);
    if (found.size() > most) found.resize(most);
    return found;
}

}  // namespace vsk::exchange
