#pragma once
// The form text translator (the scanner): the translation of one form file's
// text form. It rewrites the text line by line: follows the nesting
// of objects to know which component a line belongs to, replaces Caption and
// Hint values and the entries of three string lists by translations, drops
// the report component's page-values list and copies every other line byte
// for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/form_text_syntax.h"
#include "engine/lookup.h"
#include "language/text_lines.h"

namespace vsk::engine {

// The working copy of a trimmed line is at most this long.
inline constexpr std::size_t kTrimmedLineLimit = 255;
// Objects nested deeper than this make the text unreadable for us; the
// converter's forms stay far below it, and every keyword still fits into the
// trimmed working copy at this depth.
inline constexpr std::size_t kMaxNestingDepth = 100;

// The scanner's state for one form text, shared by every level and by the
// string-list handling.
struct FormScanState {
    FormScanState(LineReader& in, LineWriter& out, TextLookup& texts, std::string& formName)
        : input(in), output(out), lookup(texts), FormName(formName), syntax(in) {}

    LineReader& input;
    LineWriter& output;
    TextLookup& lookup;
    // The section of every lookup; belongs to the caller, set from the first line.
    std::string& FormName;

    // The current line exactly as read: a view into the reader's buffer or
    // into EntryBuffer, valid until the next line is read and followed by
    // LineReader::kLinePadding readable bytes.
    std::string_view RawLine;
    // RawLine trimmed, at most 255 characters: a view into RawLine, set
    // whenever RawLine is.
    std::string_view Line;
    // RawLine trimmed without any cut: what decides the structure.
    std::string_view FullLine;
    std::string ComponentName;
    // ComponentName of every enclosing level in NameStack[0..Depth); the
    // slots above Depth are kept for reuse.
    std::vector<std::string> NameStack;
    std::size_t Depth = 0;
    std::int32_t ItemCount = 0;          // entries of the current string list so far
    // A string-list entry joined from its lines, followed by the padding.
    std::string EntryBuffer;
    bool SkippingPageValues = false;
    std::string KeyBuffer;  // reused for building lookup keys
    // Follows every line read: what the line is, and where its values end.
    FormTextSyntax syntax;

    // Sets Line and FullLine from RawLine.
    void TrimRawLine();
};

// Cuts to the first 255 characters, then removes blanks (character 32 only)
// at the end and at the beginning.
void TrimSpaces(std::string& s);

// Blanks (character 32) removed at both ends, without any cut.
std::string_view TrimBlanks(std::string_view s);

// Translates a whole form text from `input` to `output` and flushes the
// output. Sets `formName` from the first line (the three report forms share
// the name "RepFormDB"). EParserError, naming the file and the line, when
// the input ends while an object is still open, objects nest too deeply, or
// the text is not one the scanner can follow (FormTextSyntax). Failures of
// the input or output pass through. What follows
// the root object's "end" is not read.
void TranslateFormText(LineReader& input, LineWriter& output, TextLookup& lookup,
                       std::string& formName);

// One object level: reads and writes up to and including the "end" line that
// closes it, calling itself for nested objects.
void ScanObjectBlock(FormScanState& state);

// The error for an input that ends too early, naming the line where it ended.
[[noreturn]] void ThrowUnexpectedEnd(const LineReader& input);

// Upper-cases ASCII a-z only.
bool StartsWithUpper(std::string_view text, std::string_view keyword);
bool EqualsUpper(std::string_view text, std::string_view keyword);

}  // namespace vsk::engine
