#include "engine/string_list.h"

namespace vsk::engine {
namespace {

// The next line that is not blank, trimmed: a view into the reader's
// buffer, valid until the next read.
std::string_view ReadNonBlankLine(LineReader& input) {
    for (;;) {
        std::string_view line;
        if (!input.ReadLine(line)) ThrowUnexpectedEnd(input);
        const std::string_view t = TrimBlanks(line);
        if (!t.empty()) return t;
    }
}

// ReadListEntry as a view followed by LineReader::kLinePadding readable
// bytes: an entry on one line stays where the reader has it, one broken
// over several lines is joined in `joined`.
std::string_view ReadListEntryView(LineReader& input, std::string& joined) {
    // Skips the line of bare indentation in front of a long string.
    const std::string_view first = ReadNonBlankLine(input);
    if (first.back() != '+') return first;
    joined.assign(first);
    // Joining two quoted runs that are each a lone apostrophe leaves nothing.
    while (!joined.empty() && joined.back() == '+') {
        AppendContinuation(joined, ReadNonBlankLine(input));
    }
    const std::size_t size = joined.size();
    joined.append(LineReader::kLinePadding, '\0');
    return std::string_view(joined.data(), size);
}

const std::string& EntryKey(FormScanState& s, StringListKind kind) {
    if (kind == StringListKind::RuntimeMessages && EqualsUpper(s.FormName, "REPFORMDB") &&
        EqualsUpper(s.ComponentName, "VSKLOADER1"))
        s.KeyBuffer.assign("VskComposer1");
    else
        s.KeyBuffer.assign(s.ComponentName);
    s.KeyBuffer.append(".Item");
    s.KeyBuffer.append(std::to_string(s.ItemCount));
    return s.KeyBuffer;
}

// The rest of the header after "<Name>.Strings = ": "(" when entries follow.
bool EntriesFollow(std::string_view fullHeader, StringListKind kind) {
    std::size_t keywordLength = kind == StringListKind::RuntimeMessages ? 26 : 16;
    return TrimBlanks(fullHeader.substr(keywordLength)) == "(";
}

}  // namespace

void AppendContinuation(std::string& joined, std::string_view next) {
    joined.pop_back();
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    if (!joined.empty() && joined.back() == '\'' && next.front() == '\'') {
        // Two quoted runs become one.
        joined.pop_back();
        joined.append(next.substr(1));
    } else {
        // A break next to a character code: the parts simply stand side by side.
        joined.append(next);
    }
}

std::string ReadListEntry(LineReader& input) {
    std::string joined;
    return std::string(ReadListEntryView(input, joined));
}

void TranslateStringList(FormScanState& s, StringListKind kind) {
    s.output.WriteLine(s.RawLine);
    s.ItemCount = 0;
    if (!EntriesFollow(TrimBlanks(s.RawLine), kind)) return;
    for (;;) {
        s.RawLine = ReadListEntryView(s.input, s.EntryBuffer);
        s.TrimRawLine();
        ++s.ItemCount;
        const std::string_view entry = s.RawLine;
        bool closesList = !entry.empty() && entry.back() == ')';
        std::size_t quote = entry.find('\'');
        std::string_view prefix = quote == std::string_view::npos ? std::string_view() : entry.substr(0, quote);
        // What a translation replaces: the entry from its first apostrophe
        // on, without the list's closing bracket.
        std::string_view replaced = entry.substr(prefix.size());
        if (closesList) replaced.remove_suffix(1);
        const std::string_view translation = s.lookup.LookupTranslation(s.FormName, EntryKey(s, kind), replaced);
        if (translation == kNoTranslation) {
            s.output.WriteLine(entry);
        } else {
            s.output.Write(prefix);
            s.output.Write("'");
            s.output.Write(translation);
            s.output.Write(closesList ? "')" : "'");
            s.output.EndLine();
        }
        if (closesList) return;
    }
}

}  // namespace vsk::engine
