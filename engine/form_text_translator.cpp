#include "engine/form_text_translator.h"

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
    std::string answer = s.lookup.LookupTranslation(s.FormName, key, std::string_view(s.RawLine).substr(prefix.size()));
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
    std::string_view full = TrimBlanks(s.RawLine);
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
        if (EqualsUpper(std::string_view(s.Line).substr(keywordLength), "TTABPAGE"))
            s.ComponentName = "??" + s.ComponentName + ".Item" + std::to_string(UnnamedCount);
    }
    ScanObjectBlock(s);
    s.ComponentName = std::move(s.NameStack.back());
    s.NameStack.pop_back();
}

void DispatchLine(FormScanState& s, int& UnnamedCount) {
    const std::string& line = s.Line;
    if (std::size_t keywordLength = ObjectKeywordLength(line)) {
        HandleObjectHeader(s, keywordLength, UnnamedCount);
    } else if (StartsWithUpper(line, "CAPTION = ")) {
        if (s.ComponentName.starts_with("??"))
            WriteTranslatedValue(s, s.ComponentName.substr(2));
        else
            WriteTranslatedValue(s, s.ComponentName + ".Caption");
    } else if (StartsWithUpper(line, "HINT = ")) {
        WriteTranslatedValue(s, s.ComponentName + ".Hint");
    } else if (StartsWithUpper(line, "ITEMS.STRINGS = ")) {
        TranslateStringList(s, StringListKind::Items);
    } else if (StartsWithUpper(line, "RUNTIMEMESSAGES.STRINGS = ")) {
        TranslateStringList(s, StringListKind::RuntimeMessages);
    } else if (StartsWithUpper(line, "LINES.STRINGS = ")) {
        TranslateStringList(s, StringListKind::Lines);
    } else if (EqualsUpper(s.ComponentName, "PAGEWRIGHT")) {
        HandlePageValues(s);
    } else {
        s.output.WriteLine(s.RawLine);
    }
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

void FormScanState::ReadNextLine() {
    if (!input.ReadLine(RawLine)) ThrowUnexpectedEnd(input);
    std::string_view t = TrimBlanksLimited(RawLine, kTrimmedLineLimit);
    Line.assign(t.data(), t.size());
}

void ScanObjectBlock(FormScanState& s) {
    int UnnamedCount = 0;
    // Inside a collection value ("<" ... "end>") every item ends with an
    // "end" line of its own, which must not end the object.
    int openCollections = 0;
    for (;;) {
        s.ReadNextLine();
        // Decided on the whole line, so that no cut can make a longer line
        // look like the end of a level.
        std::string_view full = TrimBlanks(s.RawLine);
        bool endsLevel = false;
        if (openCollections > 0) {
            if (full == "end>") --openCollections;
        } else {
            endsLevel = full == "end";
        }
        bool opensCollection = !endsLevel && OpensCollection(full);
        DispatchLine(s, UnnamedCount);
        if (endsLevel) return;
        if (opensCollection) ++openCollections;
    }
}

void TranslateFormText(LineReader& input, LineWriter& output, TextLookup& lookup,
                       std::string& formName) {
    FormScanState s(input, output, lookup, formName);
    if (!input.ReadLine(s.RawLine)) ThrowUnexpectedEnd(input);
    output.WriteLine(s.RawLine);
    s.Line = s.RawLine;
    TrimSpaces(s.Line);
    // The root's name follows its keyword; an inherited form's name starts
    // later than an ordinary one's.
    std::size_t keywordLength = StartsWithUpper(s.Line, "INHERITED ") ? 10 : 7;
    formName = NameAfterKeyword(s.Line, keywordLength);
    if (EqualsUpper(formName, "REPORTDESIGNERFORM") || EqualsUpper(formName, "REPORTDESIGNERFORM3") ||
        EqualsUpper(formName, "REPORTPRINTFORM"))
        formName = "RepFormDB";
    s.ComponentName = formName;
    ScanObjectBlock(s);
    output.Flush();
}

}  // namespace vsk::engine
