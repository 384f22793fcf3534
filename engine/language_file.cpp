#include "engine/language_file.h"

#include "engine/text_lines.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

std::string_view StripMatchingQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

bool IsProfileBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimProfileBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsProfileBlank(s[b])) ++b;
    while (e > b && IsProfileBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::size_t LanguageFile::FoldedHash::operator()(std::string_view s) const noexcept {
    // FNV-1a over the upper-cased bytes.
    std::size_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= FoldAscii(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool LanguageFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void LanguageFile::AddSection(std::string_view name, int line) {
    if (sectionIndex_.find(name) != sectionIndex_.end()) {
        // Lookups find the first section of a name only; a repeated one is
        // kept for listing but its keys are never used.
        sections_.push_back(Section{std::string(name), line, {}, false});
        keyIndex_.emplace_back();
        current_ = -1;
        return;
    }
    sectionIndex_.emplace(std::string(name), sections_.size());
    current_ = static_cast<long>(sections_.size());
    sections_.push_back(Section{std::string(name), line, {}, false});
    keyIndex_.emplace_back();
}

void LanguageFile::AddEntry(std::string_view key, std::string_view value, bool hasValue, int line) {
    if (sections_.empty()) AddSection("", 0);
    // A repeated section is listed with its lines, but has no index.
    Section& section = current_ >= 0 ? sections_[current_] : sections_.back();
    if (current_ >= 0) keyIndex_[current_].emplace(std::string(key), section.entries.size());
    section.entries.push_back(Entry{std::string(key), std::string(value), hasValue, line, false});
}

LanguageFile LanguageFile::Parse(std::string_view text, const std::string& name) {
    StringSource source(text, name);
    LineReader reader(source);
    LanguageFile file;
    file.name_ = name;
    std::string raw;
    while (reader.ReadLine(raw)) {
        std::string_view line = TrimProfileBlanks(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                file.AddSection(TrimProfileBlanks(line.substr(1, close - 1)), reader.LineNumber());
                continue;
            }
            // No closing bracket: not a header; read like any other line.
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            file.AddEntry(line, {}, false, reader.LineNumber());
            continue;
        }
        file.AddEntry(TrimProfileBlanks(line.substr(0, eq)),
                      StripMatchingQuotes(TrimProfileBlanks(line.substr(eq + 1))), true,
                      reader.LineNumber());
    }
    return file;
}

LanguageFile LanguageFile::Load(const std::string& path) {
    // Read whole first: the file is small next to the forms, and one pass
    // over memory keeps the parser independent of where the bytes came from.
    std::string text = platform::ReadWholeFile(path);
    return Parse(text, path);
}

const std::string* LanguageFile::Find(std::string_view section, std::string_view key) const {
    auto s = sectionIndex_.find(TrimProfileBlanks(section));
    if (s == sectionIndex_.end()) return nullptr;
    const Section& sec = sections_[s->second];
    sec.lookedUp = true;
    const Index& keys = keyIndex_[s->second];
    auto k = keys.find(TrimProfileBlanks(key));
    if (k == keys.end()) return nullptr;
    const Entry& entry = sec.entries[k->second];
    entry.lookedUp = true;
    return entry.hasValue ? &entry.value : nullptr;
}

}  // namespace vsk::engine
