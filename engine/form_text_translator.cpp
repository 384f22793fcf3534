#include "engine/form_text_translator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "language/ascii_case.h"
#include "engine/string_list.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

std::string_view TrimBlanksLimited(std::string_view s, std::size_t limit) {
    if (s.size() > limit) s = s.substr(0, limit);
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    std::size_t b = 0;
    while (b < e && s[b] == ' ') ++b;
    return s.substr(b, e - b);
}

// The keyword of an object header and its length, or 0. A property that
// happens to be named like a keyword ("Object = ...") is not a header.
std::size_t ObjectKeywordLength(std::string_view line) {
    std::size_t length = 0;
    if (StartsWithUpper(line, "OBJECT ") || StartsWithUpper(line, "INLINE "))
        length = 7;
    else if (StartsWithUpper(line, "INHERITED "))
        length = 10;
    else
        return 0;
    std::string_view rest = line.substr(length);
    if (!rest.empty() && rest.front() == '=') return 0;
    return length;
}

// The name between the keyword and the first ":" (at `colon`); empty when
// there is none.
std::string_view NameBeforeColon(std::string_view line, std::size_t keywordLength, std::size_t colon) {
    if (colon == std::string_view::npos || colon <= keywordLength) return {};
    return line.substr(keywordLength, colon - keywordLength);
}

std::string_view NameAfterKeyword(std::string_view line, std::size_t keywordLength) {
    return NameBeforeColon(line, keywordLength, line.find(':'));
}

// The characters written in front of a translated value: everything before
// the old value's first apostrophe. A value without one (character codes
// only) keeps the indentation, the property name and " = ".
std::string_view ValuePrefix(std::string_view raw) {
    std::size_t quote = raw.find('\'');
    if (quote != std::string_view::npos) return raw.substr(0, quote);
    std::size_t eq = raw.find('=');
    if (eq == std::string_view::npos) return {};
    std::size_t end = eq + 1;
    if (end < raw.size() && raw[end] == ' ') ++end;
    return raw.substr(0, end);
}

void WriteTranslatedValue(FormScanState& s, const std::string& key) {
    std::string_view prefix = ValuePrefix(s.RawLine);
    const std::string_view answer =
        s.lookup.LookupTranslation(s.FormName, key, std::string_view(s.RawLine).substr(prefix.size()));
    if (answer == kNoTranslation) {
        s.output.WriteLine(s.RawLine);
        return;
    }
    s.output.Write(prefix);
    s.output.Write("'");
    s.output.Write(answer);
    s.output.Write("'");
    s.output.EndLine();
}

void HandlePageValues(FormScanState& s, const LineShape& shape) {
    if (s.SkippingPageValues) {
        // The list ends with the line that closes it, where the grammar says:
        // not at a ")" inside an entry's string or at the end of a list
        // within it.
        if (shape.complete) s.SkippingPageValues = false;
        return;
    }
    // The property's name and "= (", not words inside a string value.
    const std::size_t at = UpperAsciiCopy(s.RawLine).find("PAGE.VALUES = (");
    if (shape.start == LineShape::Start::Property && at != std::string::npos && at < s.RawLine.find('\'')) {
        // An empty list written on one line drops that line only.
        s.SkippingPageValues = !shape.complete;
        return;
    }
    s.output.WriteLine(s.RawLine);
}

void HandleObjectHeader(FormScanState& s, std::size_t keywordLength, int& UnnamedCount) {
    if (s.Depth >= kMaxNestingDepth) {
        EParserError e("Objects nested deeper than " + std::to_string(kMaxNestingDepth) + " levels",
                       s.input.LineNumber());
        e.file = s.input.SourceName();
        throw e;
    }
    s.output.WriteLine(s.RawLine);
    // The enclosing level's name waits in a slot of its own; slots are kept
    // from object to object, so that no name costs an allocation.
    if (s.Depth == s.NameStack.size()) s.NameStack.emplace_back();
    std::string& saved = s.NameStack[s.Depth];
    saved.assign(s.ComponentName);
    ++s.Depth;
    if (const std::size_t colon = s.Line.find(':'); colon != std::string_view::npos) {
        s.ComponentName.assign(NameBeforeColon(s.Line, keywordLength, colon));
    } else {
        ++UnnamedCount;
        if (EqualsUpper(s.Line.substr(keywordLength), "TTABPAGE"))
            s.ComponentName = "??" + saved + ".Item" + std::to_string(UnnamedCount);
    }
    ScanObjectBlock(s);
    --s.Depth;
    s.ComponentName.assign(s.NameStack[s.Depth]);
}

const std::string& BuildKey(FormScanState& s, std::string_view suffix) {
    s.KeyBuffer.assign(s.ComponentName);
    s.KeyBuffer.append(suffix);
    return s.KeyBuffer;
}

// The first four characters of a keyword as the word a load of them gives.
constexpr std::uint32_t Word4(std::string_view k) {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = static_cast<unsigned char>(k[i]);
        w |= std::endian::native == std::endian::little ? c << (8 * i) : c << (8 * (3 - i));
    }
    return w;
}

// The lines the dispatch takes, by the beginnings of their keywords.
enum class Keyword : std::uint8_t { None, Object, Items, Caption, Hint, RuntimeMessages, Lines };

struct KeywordStart {
    std::uint32_t word;
    Keyword keyword;
};
constexpr KeywordStart kKeywordStarts[] = {
    {Word4("OBJE"), Keyword::Object}, {Word4("INHE"), Keyword::Object},
    {Word4("INLI"), Keyword::Object}, {Word4("ITEM"), Keyword::Items},
    {Word4("CAPT"), Keyword::Caption}, {Word4("HINT"), Keyword::Hint},
    {Word4("RUNT"), Keyword::RuntimeMessages}, {Word4("LINE"), Keyword::Lines},
};

// A multiplier that sends each keyword start to a slot of its own in a
// table of 16: one load and one comparison tell a line's keyword.
constexpr std::uint32_t FindKeywordMultiplier() {
    for (std::uint32_t m = 0x9E3779B1u;; m += 2) {
        bool used[16] = {};
        bool clash = false;
        for (const KeywordStart& k : kKeywordStarts) {
            const std::uint32_t slot = (k.word * m) >> 28;
            clash = clash || used[slot];
            used[slot] = true;
        }
        if (!clash) return m;
    }
}
constexpr std::uint32_t kKeywordMultiplier = FindKeywordMultiplier();

struct KeywordTable {
    KeywordStart slots[16] = {};
    constexpr KeywordTable() {
        // An empty slot holds a word no line can give: bit 5 of every byte
        // of a loaded word is cleared before the lookup.
        for (KeywordStart& slot : slots) slot = {0xFFFFFFFFu, Keyword::None};
        for (const KeywordStart& k : kKeywordStarts) slots[(k.word * kKeywordMultiplier) >> 28] = k;
    }
};
constexpr KeywordTable kKeywordTable;

// The keyword whose beginning a trimmed line of at least four characters
// has. Clearing bit 5 of a byte leaves an upper-case letter only for that
// letter in either case, so this matches with ASCII case folding and nothing
// else. A line given a keyword here is still tested in full.
Keyword KeywordOf(std::string_view line) {
    std::uint32_t w;
    std::memcpy(&w, line.data(), 4);
    w &= 0xDFDFDFDFu;
    const KeywordStart& slot = kKeywordTable.slots[(w * kKeywordMultiplier) >> 28];
    return slot.word == w ? slot.keyword : Keyword::None;
}

// Rows 1 to 6 of the dispatch for a line whose beginning names `keyword`;
// false when the full test does not take the line.
// A Caption or Hint line is rewritten from its value to the line's end: the
// value must end there, with nothing after it and nothing of it on the
// following lines.
void ExpectValueOnItsLine(const FormScanState& s, const LineShape& shape) {
    if (!shape.complete) s.syntax.Refuse("A translated value must end on its own line");
    // A list, set, binary value or collection may hold a quoted run, from
    // which on the translation would replace it: half of it would be left.
    const std::size_t value = s.RawLine.find_first_not_of(' ', s.RawLine.find('=') + 1);
    if (value != std::string_view::npos && std::string_view("([{<").find(s.RawLine[value]) != std::string_view::npos)
        s.syntax.Refuse("A translated value must be a string, a name or a number");
}

bool DispatchKeyword(FormScanState& s, Keyword keyword, int& UnnamedCount, const LineShape& shape) {
    // Tested one after the other, the most frequent first: a chain of
    // conditional branches follows the shape of a form better than one
    // indirect jump.
    const std::string_view line = s.Line;
    // A line that continues a value is no statement, whatever it begins with.
    if (keyword == Keyword::Object) {
        if (shape.start != LineShape::Start::Header) return false;
    } else if (shape.start != LineShape::Start::Property) {
        return false;
    }
    if (keyword == Keyword::Caption) {
        if (!StartsWithUpper(line, "CAPTION = ")) return false;
        ExpectValueOnItsLine(s, shape);
        if (s.ComponentName.starts_with("??")) {
            s.KeyBuffer.assign(s.ComponentName, 2);
            WriteTranslatedValue(s, s.KeyBuffer);
        } else {
            WriteTranslatedValue(s, BuildKey(s, ".Caption"));
        }
        return true;
    }
    if (keyword == Keyword::Object) {
        const std::size_t keywordLength = ObjectKeywordLength(line);
        if (keywordLength == 0) return false;
        HandleObjectHeader(s, keywordLength, UnnamedCount);
        return true;
    }
    if (keyword == Keyword::Hint) {
        if (!StartsWithUpper(line, "HINT = ")) return false;
        ExpectValueOnItsLine(s, shape);
        WriteTranslatedValue(s, BuildKey(s, ".Hint"));
        return true;
    }
    if (keyword == Keyword::Items) {
        if (!StartsWithUpper(line, "ITEMS.STRINGS = ")) return false;
        TranslateStringList(s, StringListKind::Items);
        return true;
    }
    if (keyword == Keyword::Lines) {
        if (!StartsWithUpper(line, "LINES.STRINGS = ")) return false;
        TranslateStringList(s, StringListKind::Lines);
        return true;
    }
    if (keyword == Keyword::RuntimeMessages) {
        if (!StartsWithUpper(line, "RUNTIMEMESSAGES.STRINGS = ")) return false;
        TranslateStringList(s, StringListKind::RuntimeMessages);
        return true;
    }
    return false;
}

// The shortest line a keyword can take: "HINT = ".
constexpr std::size_t kShortestKeywordLine = 7;

// The number of blanks a line read by a LineReader begins with: sixteen
// bytes at a time, which takes most lines in one step; the padding behind
// every such line makes the loads safe.
inline std::size_t IndentationOf(const char* d, std::size_t n) {
    std::size_t b = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    for (;;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + b));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))) & 0xFFFFu;
        if (other != 0) return std::min(b + static_cast<std::size_t>(std::countr_zero(other)), n);
        b += 16;
        if (b >= n) return n;
    }
#else
    while (b < n && d[b] == ' ') ++b;
    return b;
#endif
}

// A line that is copied as it stands, told without trimming it into the
// state: long enough to be no short keyword line, without blanks at its end,
// no longer than the working copy, and not beginning like a keyword. Most
// lines are; the rest go the full way.
inline bool IsPlainLine(std::string_view raw) {
    const char* d = raw.data();
    const std::size_t n = raw.size();
    const std::size_t b = IndentationOf(d, n);
    if (n - b < kShortestKeywordLine || n > kTrimmedLineLimit) return false;
    const char last = d[n - 1];
    return (last != ' ') & (KeywordOf(std::string_view(d + b, n - b)) == Keyword::None);
}

// FormScanState::TrimRawLine, here where the scanner's loop can take it in.
inline void TrimInto(FormScanState& s) {
    const char* d = s.RawLine.data();
    const std::size_t n = s.RawLine.size();
    const std::size_t b = IndentationOf(d, n);
    std::size_t e = n;
    while (e > b && d[e - 1] == ' ') --e;
    s.FullLine = std::string_view(d + b, e - b);
    // The cut matters only for lines longer than the working copy.
    s.Line = n <= kTrimmedLineLimit ? s.FullLine : TrimBlanksLimited(s.RawLine, kTrimmedLineLimit);
}

}  // namespace

bool StartsWithUpper(std::string_view text, std::string_view keyword) { return StartsWithUpperAscii(text, keyword); }

bool EqualsUpper(std::string_view text, std::string_view keyword) {
    return text.size() == keyword.size() && StartsWithUpper(text, keyword);
}

std::string_view TrimBlanks(std::string_view s) { return TrimBlanksLimited(s, s.size()); }

void TrimSpaces(std::string& s) {
    std::string_view t = TrimBlanksLimited(s, kTrimmedLineLimit);
    std::size_t offset = t.data() - s.data();
    std::size_t length = t.size();
    s.erase(offset + length);
    s.erase(0, offset);
}

void ThrowUnexpectedEnd(const LineReader& input) {
    EParserError e("Unexpected end of file", input.EndLineNumber());
    e.file = input.SourceName();
    throw e;
}

void FormScanState::TrimRawLine() { TrimInto(*this); }

void ScanObjectBlock(FormScanState& s) {
    int UnnamedCount = 0;
    // ComponentName stays the same for every line of this level: a nested
    // object puts it back when it ends.
    const bool pageWright = EqualsUpper(s.ComponentName, "PAGEWRIGHT");
    for (;;) {
        if (!s.input.ReadLine(s.RawLine)) ThrowUnexpectedEnd(s.input);
        // The grammar decides where a level ends: an "end" that is an item's
        // end in a collection or a name in a list does not end the object.
        const LineShape shape = s.syntax.Follow(s.RawLine);
        if (!pageWright && shape.start <= LineShape::Start::Property && IsPlainLine(s.RawLine)) {
            s.output.WriteLine(s.RawLine);
            continue;
        }
        TrimInto(s);
        // Only "end" in lower case, alone on its line, ends a level; the
        // conversion takes any letter case, which the scanner cannot follow.
        if (shape.start == LineShape::Start::End && s.FullLine != "end")
            s.syntax.Refuse("An object's end must read \"end\"");
        const bool taken =
            s.Line.size() >= kShortestKeywordLine && DispatchKeyword(s, KeywordOf(s.Line), UnnamedCount, shape);
        // Every header opens a level of the scanner's own, or the names of
        // the components would not follow the nesting.
        if (shape.start == LineShape::Start::Header && !taken)
            s.syntax.Refuse("An object header the translation cannot read");
        if (!taken) {
            if (pageWright)
                HandlePageValues(s, shape);
            else
                s.output.WriteLine(s.RawLine);
        }
        if (shape.start == LineShape::Start::End) return;
    }
}

void TranslateFormText(LineReader& input, LineWriter& output, TextLookup& lookup,
                       std::string& formName) {
    FormScanState s(input, output, lookup, formName);
    if (!input.ReadLine(s.RawLine)) ThrowUnexpectedEnd(input);
    if (s.syntax.Follow(s.RawLine).start != LineShape::Start::Header) s.syntax.Refuse("OBJECT expected");
    output.WriteLine(s.RawLine);
    std::string first(s.RawLine);
    TrimSpaces(first);
    // The root's name follows its keyword; an inherited form's name starts
    // later than an ordinary one's.
    std::size_t keywordLength = StartsWithUpper(first, "INHERITED ") ? 10 : 7;
    formName = std::string(NameAfterKeyword(first, keywordLength));
    if (EqualsUpper(formName, "REPORTDESIGNERFORM") || EqualsUpper(formName, "REPORTDESIGNERFORM3") ||
        EqualsUpper(formName, "REPORTPRINTFORM"))
        formName = "RepFormDB";
    s.ComponentName = formName;
    ScanObjectBlock(s);
    output.Flush();
}

}  // namespace vsk::engine
