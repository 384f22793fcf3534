#include "language/language_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "formfile/form_file_look.h"
#include "language/ascii_case.h"
#include "platform/digit_grouping.h"
#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/large_buffer.h"
#include "platform/path_in_folder.h"

namespace vsk::engine {
namespace {

// How many entries before and after the one found last a lookup tries first.
constexpr std::size_t kNearBefore = 4;
constexpr std::size_t kNearAfter = 8;

std::string_view StripMatchingQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The process's own hash seed: drawn once, from the system's random source
// where it has one, mixed with the clock and an address where it has not.
std::uint64_t ProcessSeed() {
    static const std::uint64_t seed = [] {
        std::uint64_t s = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        s ^= reinterpret_cast<std::uintptr_t>(&s) * 0x9E3779B97F4A7C15ull;
        try {
            std::random_device device;
            s ^= (std::uint64_t{device()} << 32) ^ device();
        } catch (...) {
            // The clock and the address stand alone.
        }
        return s;
    }();
    return seed;
}

// A value or a recorded source as written after "=" or "source:".
std::string_view ValueText(std::string_view v) { return StripMatchingQuotes(TrimProfileBlanks(v)); }

}  // namespace

bool IsProfileBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimProfileBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsProfileBlank(s[b])) ++b;
    while (e > b && IsProfileBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::size_t LanguageFile::FoldedHash::operator()(std::string_view s) const noexcept {
    return Seeded(s, ProcessSeed());
}

std::uint64_t LanguageFile::FoldedHash::Seeded(std::string_view s, std::uint64_t seed) noexcept {
    // Eight upper-cased bytes at a time: every lookup hashes its key, so
    // this is on the path of every Caption, Hint and list entry.
    // The seed goes into every step, so that what a word does to the hash
    // depends on a value no one outside the process knows: keys cannot be
    // made to share a hash, which would make the index's work grow with the
    // square of their number.
    const char* p = s.data();
    std::size_t n = s.size();
    const std::uint64_t key = seed | 1;
    std::uint64_t h = (seed ^ 0x243F6A8885A308D3ull) ^ (n * 0x9E3779B97F4A7C15ull);
    auto mix = [&h, key](std::uint64_t word) {
        h = (h ^ UpperAsciiWord(word)) * 0x9FB21C651E98DF25ull;
        h ^= (h >> 29) + key;
        h *= key;
    };
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8) mix(LoadWord(p));
        // The last eight bytes, overlapping the word before when the size
        // is no multiple of eight; the size is part of the seed.
        mix(LoadWord(s.data() + s.size() - 8));
    } else {
        std::uint64_t tail = 0;
        for (std::size_t i = 0; i < n; ++i) tail |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        mix(tail);
    }
    return h;
}

bool LanguageFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    std::size_t n = a.size();
    // Word by word, folding only words that differ: a form and its language
    // file mostly spell a key alike. The last word overlaps the one before
    // it rather than leaving a tail to compare byte by byte.
    auto same = [](std::uint64_t x, std::uint64_t y) { return x == y || UpperAsciiWord(x) == UpperAsciiWord(y); };
    if (n >= 8) {
        for (; n > 8; p += 8, q += 8, n -= 8)
            if (!same(LoadWord(p), LoadWord(q))) return false;
        return same(LoadWord(a.data() + a.size() - 8), LoadWord(b.data() + b.size() - 8));
    }
    for (std::size_t i = 0; i < n; ++i)
        if (UpperAscii(p[i]) != UpperAscii(q[i]))
            return false;
    return true;
}

LanguageFile::LanguageFile(const LanguageFile& other)
    : name_(other.name_), text_(other.text_), encoding_(other.encoding_), marked_(other.marked_), codePage_(other.codePage_),
      problems_(other.problems_), sections_(other.sections_), marks_(other.marks_), recordsSources_(other.recordsSources_), obsolete_(other.obsolete_), obsoleteClosings_(other.obsoleteClosings_), recordedCodePage_(other.recordedCodePage_), header_(other.header_), entries_(other.entries_), sectionStart_(other.sectionStart_),
      sectionIndex_(other.sectionIndex_), slots_(other.slots_), refs_(other.refs_), filter_(other.filter_),
      filterMask_(other.filterMask_), lastFound_(other.lastFound_), lastSectionAsked_(other.lastSectionAsked_),
      lastSectionIndex_(other.lastSectionIndex_), lastSectionFound_(other.lastSectionFound_),
      lastSectionValid_(other.lastSectionValid_), current_(other.current_) {
    SetSectionEntries();
}

LanguageFile& LanguageFile::operator=(const LanguageFile& other) {
    if (this != &other) *this = LanguageFile(other);
    return *this;
}

void LanguageFile::AddSection(std::string_view name, int line) {
    sectionStart_.push_back(entries_.size());
    if (sectionIndex_.find(name) != sectionIndex_.end()) {
        // Lookups find the first section of a name only; a repeated one is
        // kept for listing but its keys are never used.
        sections_.push_back(Section{std::string(name), line, {}, false, {}});
        current_ = -1;
        return;
    }
    sectionIndex_.emplace(std::string(name), sections_.size());
    current_ = static_cast<long>(sections_.size());
    sections_.push_back(Section{std::string(name), line, {}, false, {}});
}

void LanguageFile::AddEntry(std::string_view key, std::string_view value, bool hasValue, int line) {
    if (sections_.empty()) AddSection("", 0);
    // A repeated section is listed with its lines, but gets no index.
    // Hashed here, while the key's bytes are in the cache; the index is
    // built from the hashes alone.
    if (current_ >= 0)
        refs_.push_back(EntryRef{KeyHash(static_cast<std::size_t>(current_), key), static_cast<std::uint32_t>(current_),
                                 static_cast<std::uint32_t>(entries_.size())});
    if (!pending_.Empty()) {
        recordsSources_ |= pending_.source.has_value();
        marks_.emplace_back(static_cast<std::uint32_t>(entries_.size()), std::move(pending_));
        pending_ = EntryMarks{};
    }
    entries_.push_back(Entry{key, value, line, hasValue, false});
}

void LanguageFile::SetSectionEntries() {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const std::size_t end = i + 1 < sections_.size() ? sectionStart_[i + 1] : entries_.size();
        sections_[i].entries = std::span<const Entry>(entries_.data() + sectionStart_[i], end - sectionStart_[i]);
    }
}

std::uint64_t LanguageFile::KeyHash(std::size_t section, std::string_view key) {
    return KeyHash(section, key, ProcessSeed());
}

std::uint64_t LanguageFile::KeyHash(std::size_t section, std::string_view key, std::uint64_t seed) {
    std::uint64_t h = FoldedHash::Seeded(key, seed) ^ (section * 0x9E3779B97F4A7C15ull);
    // Final mix, so that every bit of the hash reaches the slot index.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

void LanguageFile::BuildKeyIndex() {
    std::size_t capacity = 16;
    while (capacity < 2 * refs_.size()) capacity *= 2;
    const std::size_t mask = capacity - 1;
    platform::ReserveLarge(slots_, capacity);
    slots_.assign(capacity, Slot{});
    // The slots are met in random order, so each one is a trip to memory:
    // the slot of the key a few places ahead is asked for early, and its
    // trip overlaps the work on the keys before it.
    constexpr std::size_t kAhead = 16;
    // The first of repeated keys is kept, in place: what is kept never
    // overtakes what is read.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < refs_.size(); ++r) {
        if (r + kAhead < refs_.size()) __builtin_prefetch(&slots_[refs_[r + kAhead].hash & mask], 1);
        const EntryRef ref = refs_[r];
        const std::uint64_t h = ref.hash;
        const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
        std::size_t i = h & mask;
        bool repeated = false;
        for (; slots_[i].entry != 0; i = (i + 1) & mask) {
            if (slots_[i].tag != tag) continue;
            const EntryRef& other = refs_[slots_[i].entry - 1];
            if (other.hash == h && other.section == ref.section &&
                FoldedEqual{}(entries_[other.entry].key, entries_[ref.entry].key)) {
                repeated = true;  // the first of repeated keys wins
                break;
            }
        }
        if (repeated) continue;
        refs_[kept++] = ref;
        slots_[i] = Slot{tag, static_cast<std::uint32_t>(kept)};
    }
    refs_.resize(kept);

    std::size_t blocks = 1;
    while (blocks * 512 < refs_.size() * 8) blocks *= 2;
    filter_.assign(blocks * 8, 0);
    filterMask_ = blocks - 1;
    for (const EntryRef& ref : refs_) {
        const std::uint64_t h = ref.hash;
        std::uint64_t* block = &filter_[((h >> 40) & filterMask_) * 8];
        for (int k = 0; k < 3; ++k) {
            unsigned bit = (h >> (k * 9)) & 511;
            block[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
    }
}

bool LanguageFile::MayHold(std::uint64_t h) const {
    const std::uint64_t* block = &filter_[((h >> 40) & filterMask_) * 8];
    for (int k = 0; k < 3; ++k) {
        unsigned bit = (h >> (k * 9)) & 511;
        if (!(block[bit >> 6] & (std::uint64_t{1} << (bit & 63)))) return false;
    }
    return true;
}

LanguageFile LanguageFile::Parse(std::string_view text, const std::string& name) {
    return ParseOwned(std::string(text), name);
}

LanguageFile LanguageFile::ParseOwned(std::string&& text, const std::string& name) {
    LanguageFile file;
    file.name_ = name;
    file.text_ = std::make_shared<const std::string>(std::move(text));
    file.ParseText();
    return file;
}

// Lines end as the text form's reader ends them (text_lines.h): at CR, at
// LF, or at CR LF, and a last line without an end counts.
void LanguageFile::ParseText() {
    const std::string& text = *text_;
    const char* const begin = text.data();
    const std::size_t size = text.size();
    // One entry a line at most: counted first, so that the entries are
    // never moved while the file is read. Lines end as the first one does:
    // at LF (alone or after CR), or, in a file of CR line ends, at CR.
    const char* firstEnd = begin;
    while (firstEnd < begin + size && *firstEnd != '\n' && *firstEnd != '\r') ++firstEnd;
    const bool crOnly = firstEnd < begin + size && *firstEnd == '\r' &&
                        (firstEnd + 1 == begin + size || firstEnd[1] != '\n');
    std::size_t lines = 1;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, crOnly ? '\r' : '\n', begin + size - p))) != nullptr; ++p)
        ++lines;
    platform::ReserveLarge(entries_, lines);
    platform::ReserveLarge(refs_, lines);

    int lineNumber = 0;
    std::size_t pos = 0;
    // The first LF at or after pos, or size: kept, so that a file of CR
    // line ends only is not searched to its end for every line.
    auto findLf = [&](std::size_t from) {
        const void* lf = std::memchr(begin + from, '\n', size - from);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : size;
    };
    std::size_t nextLf = findLf(0);
    while (pos < size) {
        const char* const from = begin + pos;
        if (nextLf < pos) nextLf = findLf(pos);
        std::size_t stop = nextLf;
        if (const void* cr = std::memchr(from, '\r', stop - pos)) stop = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
        std::string_view line = TrimProfileBlanks(std::string_view(from, stop - pos));
        ++lineNumber;
        pos = stop + 1;
        if (stop < size && begin[stop] == '\r' && pos < size && begin[pos] == '\n') ++pos;

        if (line.empty()) continue;
        if (line.front() == ';') {
            // Marks and a translator's comments, for the next entry.
            if (line.size() > 1 && line[1] == '~') {
                if (std::optional<std::string_view> kept = ObsoleteLineContent(line))
                    ReadObsoleteLine(*kept, lineNumber);
                else if (!ReadMarkLine(line, pending_) && sections_.empty())
                    if (std::optional<CodePage> recorded = FindCodePageRecord(line)) recordedCodePage_ = recorded;
            } else if (!IsTemplateNote(line)) {
                if (sections_.empty())
                    header_.emplace_back(line);
                else
                    pending_.comments.emplace_back(line);
            }
            continue;
        }
        if (line.front() == '[') {
            std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                CloseSection();
                AddSection(TrimProfileBlanks(line.substr(1, close - 1)), lineNumber);
                continue;
            }
            // No closing bracket: not a header; read like any other line.
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            AddEntry(line, {}, false, lineNumber);
            continue;
        }
        AddEntry(TrimProfileBlanks(line.substr(0, eq)), ValueText(line.substr(eq + 1)), true, lineNumber);
    }
    CloseSection();
    CloseObsoleteSection();
    SetSectionEntries();
    BuildKeyIndex();
    if (std::memchr(begin, '\0', size)) FindNulProblems();
}

void LanguageFile::FindNulProblems() {
    // A NUL ends a string where the form's text is made: the rest of the
    // text, and the form after it, would be lost.
    auto holdsNul = [](std::string_view s) { return s.find('\0') != std::string_view::npos; };
    const std::string what = "a NUL character (code 0), which no form text can hold, in ";
    std::vector<TextProblem> found;
    for (const Section& section : sections_) {
        if (holdsNul(section.name)) found.push_back({section.line, what + "the section name"});
        for (const Entry& e : section.entries) {
            if (holdsNul(e.key)) found.push_back({e.line, what + "the key"});
            else if (holdsNul(e.value)) found.push_back({e.line, what + "the value of " + std::string(e.key)});
        }
    }
    problems_.insert(problems_.end(), found.begin(), found.end());
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const TextProblem& a, const TextProblem& b) { return a.line < b.line; });
}

const EntryMarks* LanguageFile::Marks(const Entry& entry) const {
    if (marks_.empty() || entries_.empty() || &entry < entries_.data() || &entry >= entries_.data() + entries_.size())
        return nullptr;
    const auto index = static_cast<std::uint32_t>(&entry - entries_.data());
    auto it = std::lower_bound(marks_.begin(), marks_.end(), index,
                               [](const auto& m, std::uint32_t i) { return m.first < i; });
    if (it == marks_.end() || it->first != index) return nullptr;
    return &it->second;
}

std::optional<std::string_view> LanguageFile::RecordedSource(const Entry& entry) const {
    const EntryMarks* marks = Marks(entry);
    if (!marks || !marks->source) return std::nullopt;
    return *marks->source;
}

void LanguageFile::CloseSection() {
    if (!sections_.empty() && !pending_.comments.empty()) {
        std::vector<std::string>& closing = sections_.back().closingComments;
        closing.insert(closing.end(), std::make_move_iterator(pending_.comments.begin()),
                       std::make_move_iterator(pending_.comments.end()));
    }
    // Marks belong to an entry of their own section: those left over are none's.
    pending_ = EntryMarks{};
}

void LanguageFile::CloseObsoleteSection() {
    if (!pendingObsolete_.comments.empty())
        obsoleteClosings_.push_back({obsoleteSection_, std::move(pendingObsolete_.comments), obsolete_.size()});
    pendingObsolete_ = EntryMarks{};
}

// The lines of an obsolete entry are read as the lines of a section are,
// into a list of their own that no lookup sees.
void LanguageFile::ReadObsoleteLine(std::string_view line, int lineNumber) {
    if (line.empty()) return;
    if (line.front() == ';') {
        if (!ReadMarkLine(line, pendingObsolete_) && !IsTemplateNote(line))
            pendingObsolete_.comments.emplace_back(line);
        return;
    }
    if (line.front() == '[') {
        if (std::size_t close = line.rfind(']'); close != std::string_view::npos) {
            CloseObsoleteSection();
            obsoleteSection_ = std::string(TrimProfileBlanks(line.substr(1, close - 1)));
            return;
        }
    }
    ObsoleteEntry entry;
    entry.section = obsoleteSection_;
    entry.line = lineNumber;
    if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
        entry.key = std::string(TrimProfileBlanks(line.substr(0, eq)));
        entry.value = std::string(ValueText(line.substr(eq + 1)));
    } else {
        entry.key = std::string(line);
        entry.hasValue = false;
    }
    entry.marks = std::move(pendingObsolete_);
    pendingObsolete_ = EntryMarks{};
    obsolete_.push_back(std::move(entry));
}

namespace {

std::string TooLarge(std::uint64_t size) {
    if (size == 0) return "it grew while it was read";
    return "its size, " + GroupedDigits(size) + " bytes, is over the " + GroupedDigits(kLargestLanguageFile) + " bytes (" +
           std::to_string(kLargestLanguageFile >> 20) + " MB) a language file may have";
}

}  // namespace

LanguageFile LanguageFile::Load(const std::string& path) { return Load(path, ReadOptions{}); }

LanguageFile LanguageFile::Load(const std::string& path, CodePage codePage) {
    return Load(path, ReadOptions{codePage, std::nullopt, false});
}

LanguageFile LanguageFile::Load(const std::string& path, const ReadOptions& reading) {
    // Read whole first: the file is small next to the forms, and one pass
    // over memory keeps the parser independent of where the bytes came from.
    return Decode(platform::ReadWholeFile(path, kLargestLanguageFile, TooLarge), path, reading);
}

namespace {

// The ASCII of the first lines, where a code page's record stands: UTF-16's
// code units of ASCII as bytes, any other file as it is.
std::string RecordPart(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 1 << 16);
    const bool le = head.starts_with("\xFF\xFE"), be = head.starts_with("\xFE\xFF");
    if (!le && !be) return std::string(head);
    std::string ascii;
    for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
        const unsigned char lo = static_cast<unsigned char>(head[le ? i : i + 1]);
        const unsigned char hi = static_cast<unsigned char>(head[le ? i + 1 : i]);
        ascii += hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '?';
    }
    return ascii;
}

EEncodingError Refusal(const std::string& path, const std::string& why) {
    EEncodingError e("Language file " + path + ": " + why);
    e.file = path;
    return e;
}

}  // namespace

LanguageFile LanguageFile::Decode(std::string&& bytes, const std::string& path, const ReadOptions& reading) {
    // A form file where the language file belongs (the arguments swapped, or
    // a form picked by mistake): read as text it would be a guess at its code
    // page, then a NUL on every line, neither of which says what happened.
    if (formfile::LooksLikeBinaryForm(bytes))
        throw Refusal(path, "it is a binary form file (*.DFM), not a language file: give the language file first, "
                            "then the folder");
    // The code page its ";~ code page:" line records, which a template
    // writes: read before the file is decoded, since it tells how.
    std::string unknown;
    const std::optional<CodePage> recorded = FindCodePageRecord(RecordPart(bytes), &unknown);
    if (!unknown.empty())
        throw Refusal(path, "its line \";~ code page: " + unknown +
                                "\" names no code page known here: write 1250, 1251 or 1252 there, or name it with --code-page");
    // A file named as bytes of a code page has its texts in that code page.
    std::optional<CodePage> named = reading.codePage;
    if (!named && reading.encoding && reading.encoding->encoding == TextEncoding::CodePageBytes)
        named = reading.encoding->codePage;
    if (named && recorded && *named != *recorded)
        throw Refusal(path, "it records its code page as " + CodePageName(*recorded) + " (\";~ code page: " +
                                std::to_string(static_cast<int>(*recorded)) + "\"), and " + CodePageName(*named) +
                                " is named for it: give --code-page the one it is in, or correct its line");
    const std::optional<CodePage> byName = CodePageNamedBy(path);
    const CodePage codePage = named ? *named : recorded ? *recorded : CodePageForLanguageFile(path);
    // Decoded and parsed whole before anything else, so that what no form
    // can take stops the run before the first form is touched.
    const bool utf16Mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    LanguageText decoded = ReadLanguageText(std::move(bytes), codePage, reading.encoding);
    // Read as a code page's bytes, UTF-16 would be a NUL on every line and
    // letters in pieces: the likely encoding and its option say more. Such
    // text holds its NULs where the file's bytes did (byte for byte).
    if (const std::optional<TextEncoding> utf16 = decoded.encoding == TextEncoding::CodePageBytes
                                                      ? LikelyUtf16WithoutMark(decoded.text)
                                                      : std::nullopt) {
        const char* name = *utf16 == TextEncoding::Utf16Le ? "utf-16le" : "utf-16be";
        throw Refusal(path, std::string("every second byte of it is NUL, as in UTF-16 ") +
                                (*utf16 == TextEncoding::Utf16Le ? "(little-endian, as Windows saves it)" : "(big-endian)") +
                                " saved without its byte-order mark: name its encoding with --encoding " + name +
                                ", or save it with its mark (Notepad's \"Unicode\") or as UTF-8");
    }
    // Bytes of a code page that nothing tells: a guess would put another
    // language's letters into the forms (Polish taken as Windows-1252), and
    // a template made from it would keep them for good.
    if (decoded.encoding == TextEncoding::CodePageBytes && !named && !recorded && !byName) {
        int line = 1;
        for (std::size_t i = 0; i < decoded.text.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(decoded.text[i]);
            if (b == '\n' || (b == '\r' && (i + 1 == decoded.text.size() || decoded.text[i + 1] != '\n'))) ++line;
            if (b < 0x80) continue;
            throw Refusal(path, "line " + std::to_string(line) +
                                    " holds letters beyond ASCII in a code page that neither its name nor its content "
                                    "tells (it is no UTF-8 or UTF-16): name it with --code-page 1250 (Central "
                                    "European: Polish, Czech, Hungarian, ...), 1251 (Cyrillic) or 1252 (Western), or "
                                    "record it with the line \";~ code page: N\" before the first section");
        }
    }
    LanguageFile file = ParseOwned(std::move(decoded.text), path);
    file.encoding_ = decoded.encoding;
    file.marked_ = utf16Mark || (decoded.encoding != TextEncoding::Utf16Le && decoded.encoding != TextEncoding::Utf16Be);
    file.codePage_ = decoded.codePage;
    if (!decoded.problems.empty()) {
        decoded.problems.insert(decoded.problems.end(), file.problems_.begin(), file.problems_.end());
        std::stable_sort(decoded.problems.begin(), decoded.problems.end(),
                         [](const TextProblem& a, const TextProblem& b) { return a.line < b.line; });
        file.problems_ = std::move(decoded.problems);
    }
    if (!file.problems_.empty() && !reading.keepProblems) ThrowTextProblems(file.problems_, path);
    return file;
}

LanguageFile LanguageFile::LoadForFolder(platform::FileSystem& files, const std::string& path, const std::string& folder,
                                        const ReadOptions& reading) {
    const std::optional<std::string> below = platform::PathBelowFolder(path, folder);
    if (!below) return Load(path, reading);
    const std::string held = platform::StartPath(folder) + *below;
    std::string bytes;
    try {
        std::unique_ptr<platform::ReadStream> in = files.OpenForReading(held);
        char buffer[1 << 16];
        while (std::size_t n = in->Read(buffer, sizeof buffer)) bytes.append(buffer, n);
        in->Close();
    } catch (const EFOpenError& e) {
        // Named as the user named it, as a file opened by its name would be.
        std::string message = e.Message();
        if (std::size_t at = message.find(held); at != std::string::npos) message.replace(at, held.size(), path);
        EFOpenError named(message);
        named.file = path;
        named.reason = e.reason;
        throw named;
    }
    return Decode(std::move(bytes), path, reading);
}

bool LanguageFile::FindSection(std::string_view name, std::size_t& index) const {
    if (!lastSectionValid_ || name != lastSectionAsked_) {
        auto s = sectionIndex_.find(TrimProfileBlanks(name));
        lastSectionAsked_.assign(name);
        lastSectionFound_ = s != sectionIndex_.end();
        lastSectionIndex_ = lastSectionFound_ ? s->second : 0;
        lastSectionValid_ = true;
    }
    index = lastSectionIndex_;
    return lastSectionFound_;
}

const std::string_view* LanguageFile::Find(std::string_view section, std::string_view key) const {
    const Entry* entry = FindEntry(section, key);
    return entry && entry->hasValue ? &entry->value : nullptr;
}

const LanguageFile::Entry* LanguageFile::FindEntry(std::string_view section, std::string_view key) const {
    std::size_t sectionIndex = 0;
    if (!FindSection(section, sectionIndex) || slots_.empty()) return nullptr;
    sections_[sectionIndex].lookedUp = true;
    key = TrimProfileBlanks(key);
    const std::uint64_t h = KeyHash(sectionIndex, key);

    // The entries around the one found last come first: they are in the
    // cache, where the key table would cost a trip to memory. Their hashes
    // lie side by side, so only a likely match reads an entry.
    // The very next entry first: a file in the form's order has it there.
    auto found = [&](std::size_t j) {
        const EntryRef& ref = refs_[j];
        return ref.hash == h && ref.section == sectionIndex && FoldedEqual{}(RefEntry(ref).key, key);
    };
    auto answer = [&](std::size_t j) -> const Entry* {
        lastFound_ = j;
        const Entry& entry = RefEntry(refs_[j]);
        entry.lookedUp = true;
        return &entry;
    };
    if (lastFound_ + 1 < refs_.size() && found(lastFound_ + 1)) return answer(lastFound_ + 1);
    std::size_t from = lastFound_ > kNearBefore ? lastFound_ - kNearBefore : 0;
    std::size_t to = std::min(refs_.size(), lastFound_ + kNearAfter + 1);
    for (std::size_t j = from; j < to; ++j)
        if (found(j)) return answer(j);

    if (!MayHold(h)) return nullptr;
    const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask; slots_[i].entry != 0; i = (i + 1) & mask) {
        if (slots_[i].tag != tag) continue;
        const EntryRef& ref = refs_[slots_[i].entry - 1];
        if (ref.hash != h || ref.section != sectionIndex) continue;
        const Entry& entry = RefEntry(ref);
        if (!FoldedEqual{}(entry.key, key)) continue;
        lastFound_ = slots_[i].entry - 1;
        entry.lookedUp = true;
        return &entry;
    }
    return nullptr;
}

}  // namespace vsk::engine
