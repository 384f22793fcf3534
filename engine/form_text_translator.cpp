#include "engine/form_text_translator.h"

#include <bit>
#include <cstring>

#include "engine/string_list.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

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

// The name between the keyword and the first ":"; empty when there is none.
std::string NameAfterKeyword(std::string_view line, std::size_t keywordLength) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon <= keywordLength) return {};
    return std::string(line.substr(keywordLength, colon - keywordLength));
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
    const std::string answer =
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

void HandlePageValues(FormScanState& s) {
    std::string_view full = s.FullLine;
    if (s.SkippingPageValues) {
        // The list ends at its closing bracket, which ends the last item's
        // line; a ")" inside an item's string does not end it.
        if (!full.empty() && full.back() == ')') s.SkippingPageValues = false;
        return;
    }
    std::string upper(s.RawLine);
    for (char& c : upper) c = UpperAscii(c);
    if (upper.find("PAGE.VALUES = (") != std::string::npos) {
        // An empty list written on one line drops that line only.
        s.SkippingPageValues = full.empty() || full.back() != ')';
        return;
    }
    s.output.WriteLine(s.RawLine);
}

void HandleObjectHeader(FormScanState& s, std::size_t keywordLength, int& UnnamedCount) {
    if (s.NameStack.size() >= kMaxNestingDepth) {
        EParserError e("Objects nested deeper than " + std::to_string(kMaxNestingDepth) + " levels",
                       s.input.LineNumber());
        e.file = s.input.SourceName();
        throw e;
    }
    s.output.WriteLine(s.RawLine);
    s.NameStack.push_back(s.ComponentName);
    if (s.Line.find(':') != std::string::npos) {
        s.ComponentName = NameAfterKeyword(s.Line, keywordLength);
    } else {
        ++UnnamedCount;
        if (EqualsUpper(s.Line.substr(keywordLength), "TTABPAGE"))
            s.ComponentName = "??" + s.ComponentName + ".Item" + std::to_string(UnnamedCount);
    }
    ScanObjectBlock(s);
    s.ComponentName = std::move(s.NameStack.back());
    s.NameStack.pop_back();
}

const std::string& BuildKey(FormScanState& s, std::string_view suffix) {
    s.KeyBuffer.assign(s.ComponentName);
    s.KeyBuffer.append(suffix);
    return s.KeyBuffer;
}

// Rows 1 to 6 of the dispatch; false when none of them takes the line. The
// first character picks the candidates, the tests themselves are the full ones.
bool DispatchKeywordLine(FormScanState& s, int& UnnamedCount) {
    const std::string_view line = s.Line;
    if (line.empty()) return false;
    switch (UpperAscii(line.front())) {
        case 'O':
        case 'I':
            if (std::size_t keywordLength = ObjectKeywordLength(line)) {
                HandleObjectHeader(s, keywordLength, UnnamedCount);
                return true;
            }
            if (StartsWithUpper(line, "ITEMS.STRINGS = ")) {
                TranslateStringList(s, StringListKind::Items);
                return true;
            }
            return false;
        case 'C':
            if (!StartsWithUpper(line, "CAPTION = ")) return false;
            if (s.ComponentName.starts_with("??")) {
                s.KeyBuffer.assign(s.ComponentName, 2);
                WriteTranslatedValue(s, s.KeyBuffer);
            } else {
                WriteTranslatedValue(s, BuildKey(s, ".Caption"));
            }
            return true;
        case 'H':
            if (!StartsWithUpper(line, "HINT = ")) return false;
            WriteTranslatedValue(s, BuildKey(s, ".Hint"));
            return true;
        case 'R':
            if (!StartsWithUpper(line, "RUNTIMEMESSAGES.STRINGS = ")) return false;
            TranslateStringList(s, StringListKind::RuntimeMessages);
            return true;
        case 'L':
            if (!StartsWithUpper(line, "LINES.STRINGS = ")) return false;
            TranslateStringList(s, StringListKind::Lines);
            return true;
        default:
            return false;
    }
}

void DispatchLine(FormScanState& s, int& UnnamedCount, bool pageWright) {
    if (DispatchKeywordLine(s, UnnamedCount)) return;
    if (pageWright)
        HandlePageValues(s);
    else
        s.output.WriteLine(s.RawLine);
}

// A property line whose value is a collection: "Name = <".
bool OpensCollection(std::string_view full) {
    return full.size() >= 2 && full.back() == '<' && (full[full.size() - 2] == ' ' || full[full.size() - 2] == '=');
}

}  // namespace

bool StartsWithUpper(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (UpperAscii(text[i]) != keyword[i]) return false;
    return true;
}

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

void FormScanState::TrimRawLine() {
    const char* d = RawLine.data();
    std::size_t b = 0, e = RawLine.size();
    if constexpr (std::endian::native == std::endian::little) {
        // Indentation eight blanks at a time: the first byte that is not a
        // blank is the lowest non-zero byte of the word xor eight blanks.
        while (b + 8 <= e) {
            std::uint64_t word;
            std::memcpy(&word, d + b, 8);
            word ^= 0x2020202020202020ull;
            if (word != 0) {
                b += static_cast<std::size_t>(std::countr_zero(word)) / 8;
                break;
            }
            b += 8;
        }
    }
    while (b < e && d[b] == ' ') ++b;
    while (e > b && d[e - 1] == ' ') --e;
    FullLine = std::string_view(d + b, e - b);
    // The cut matters only for lines longer than the working copy.
    Line = RawLine.size() <= kTrimmedLineLimit ? FullLine : TrimBlanksLimited(RawLine, kTrimmedLineLimit);
}

void FormScanState::ReadNextLine() {
    if (!input.ReadLine(RawLine)) ThrowUnexpectedEnd(input);
    TrimRawLine();
}

void ScanObjectBlock(FormScanState& s) {
    int UnnamedCount = 0;
    // Inside a collection value ("<" ... "end>") every item ends with an
    // "end" line of its own, which must not end the object.
    int openCollections = 0;
    // ComponentName stays the same for every line of this level: a nested
    // object puts it back when it ends.
    const bool pageWright = EqualsUpper(s.ComponentName, "PAGEWRIGHT");
    for (;;) {
        s.ReadNextLine();
        // Decided on the whole line, so that no cut can make a longer line
        // look like the end of a level.
        const std::string_view full = s.FullLine;
        bool endsLevel = false;
        if (openCollections > 0) {
            if (full == "end>") --openCollections;
        } else {
            endsLevel = full == "end";
        }
        bool opensCollection = !endsLevel && OpensCollection(full);
        DispatchLine(s, UnnamedCount, pageWright);
        if (endsLevel) return;
        if (opensCollection) ++openCollections;
    }
}

void TranslateFormText(LineReader& input, LineWriter& output, TextLookup& lookup,
                       std::string& formName) {
    FormScanState s(input, output, lookup, formName);
    if (!input.ReadLine(s.RawLine)) ThrowUnexpectedEnd(input);
    output.WriteLine(s.RawLine);
    std::string first = s.RawLine;
    TrimSpaces(first);
    // The root's name follows its keyword; an inherited form's name starts
    // later than an ordinary one's.
    std::size_t keywordLength = StartsWithUpper(first, "INHERITED ") ? 10 : 7;
    formName = NameAfterKeyword(first, keywordLength);
    if (EqualsUpper(formName, "REPORTDESIGNERFORM") || EqualsUpper(formName, "REPORTDESIGNERFORM3") ||
        EqualsUpper(formName, "REPORTPRINTFORM"))
        formName = "RepFormDB";
    s.ComponentName = formName;
    ScanObjectBlock(s);
    output.Flush();
}

}  // namespace vsk::engine
