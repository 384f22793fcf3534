#include "engine/string_list.h"

namespace vsk::engine {
namespace {

// The next line that is not blank, trimmed, into `line`: its buffer is
// reused from entry to entry.
void ReadNonBlankLine(LineReader& input, std::string& line) {
    for (;;) {
        if (!input.ReadLine(line)) ThrowUnexpectedEnd(input);
        std::string_view t = TrimBlanks(line);
        if (t.empty()) continue;
        const std::size_t offset = static_cast<std::size_t>(t.data() - line.data());
        line.erase(offset + t.size());
        line.erase(0, offset);
        return;
    }
}

// ReadListEntry into `entry`; `scratch` holds continuation lines.
void ReadListEntryInto(LineReader& input, std::string& entry, std::string& scratch) {
    // Skips the line of bare indentation in front of a long string.
    ReadNonBlankLine(input, entry);
    while (entry.back() == '+') {
        ReadNonBlankLine(input, scratch);
        entry.pop_back();
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        if (!entry.empty() && entry.back() == '\'' && scratch.front() == '\'') {
            // Two quoted runs become one.
            entry.pop_back();
            entry.append(scratch, 1);
        } else {
            // A break next to a character code: the parts simply stand side by side.
            entry += scratch;
        }
    }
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

std::string ReadListEntry(LineReader& input) {
    std::string entry, scratch;
    ReadListEntryInto(input, entry, scratch);
    return entry;
}

void TranslateStringList(FormScanState& s, StringListKind kind) {
    s.output.WriteLine(s.RawLine);
    s.ItemCount = 0;
    if (!EntriesFollow(TrimBlanks(s.RawLine), kind)) return;
    std::string scratch;
    for (;;) {
        ReadListEntryInto(s.input, s.RawLine, scratch);
        s.TrimRawLine();
        ++s.ItemCount;
        const std::string& entry = s.RawLine;
        bool closesList = entry.back() == ')';
        std::size_t quote = entry.find('\'');
        std::string_view prefix =
            quote == std::string::npos ? std::string_view() : std::string_view(entry).substr(0, quote);
        // What a translation replaces: the entry from its first apostrophe
        // on, without the list's closing bracket.
        std::string_view replaced = std::string_view(entry).substr(prefix.size());
        if (closesList) replaced.remove_suffix(1);
        s.EntryTranslation = s.lookup.LookupTranslation(s.FormName, EntryKey(s, kind), replaced);
        if (s.EntryTranslation == kNoTranslation) {
            s.output.WriteLine(entry);
        } else {
            s.output.Write(prefix);
            s.output.Write("'");
            s.output.Write(s.EntryTranslation);
            s.output.Write(closesList ? "')" : "'");
            s.output.EndLine();
        }
        if (closesList) return;
    }
}

}  // namespace vsk::engine
