#include "engine/string_list.h"

namespace vsk::engine {
namespace {

// What the lines of one entry hold together, as the grammar reads them.
struct EntryShape {
    int entries = 0;
    bool compoundEntry = false;
    bool closesList = false;
};

// The next line that is not blank, trimmed: a view into the reader's
// buffer, valid until the next read. With `syntax`, every line read is
// followed, the blank ones too, and added to `shape`.
std::string_view ReadNonBlankLine(LineReader& input, FormTextSyntax* syntax, EntryShape& shape) {
    for (;;) {
        std::string_view line;
        if (!input.ReadLine(line)) ThrowUnexpectedEnd(input);
        if (syntax) {
            const LineShape s = syntax->Follow(line);
            shape.entries += s.entries;
            shape.compoundEntry |= s.compoundEntry;
            shape.closesList |= s.closesList;
        }
        const std::string_view t = TrimBlanks(line);
        if (!t.empty()) return t;
    }
}

// ReadListEntry as a view followed by LineReader::kLinePadding readable
// bytes: an entry on one line stays where the reader has it, one broken
// over several lines is joined in `joined`.
std::string_view ReadListEntryView(LineReader& input, std::string& joined, FormTextSyntax* syntax,
                                   EntryShape& shape) {
    // Skips the line of bare indentation in front of a long string.
    const std::string_view first = ReadNonBlankLine(input, syntax, shape);
    if (first.back() != '+') return first;
    joined.assign(first);
    // Joining two quoted runs that are each a lone apostrophe leaves nothing.
    while (!joined.empty() && joined.back() == '+') {
        AppendContinuation(joined, ReadNonBlankLine(input, syntax, shape));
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
    EntryShape shape;
    return std::string(ReadListEntryView(input, joined, nullptr, shape));
}

void TranslateStringList(FormScanState& s, StringListKind kind) {
    s.output.WriteLine(s.RawLine);
    s.ItemCount = 0;
    if (!EntriesFollow(TrimBlanks(s.RawLine), kind)) return;
    for (;;) {
        EntryShape shape;
        s.RawLine = ReadListEntryView(s.input, s.EntryBuffer, &s.syntax, shape);
        s.TrimRawLine();
        // An entry is rewritten from its first apostrophe to its end, and
        // counted: it must be one string, name or number, alone on its lines.
        if (shape.compoundEntry) s.syntax.Refuse("A list, set, binary value or collection in a translated list");
        if (shape.entries == 0 && shape.closesList) {
            // The list's closing bracket on a line of its own ends it.
            s.output.WriteLine(s.RawLine);
            return;
        }
        if (shape.entries != 1) s.syntax.Refuse("Entries of a translated list must stand on lines of their own");
        ++s.ItemCount;
        const std::string_view entry = s.RawLine;
        const bool closesList = shape.closesList;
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
