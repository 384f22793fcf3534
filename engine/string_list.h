#pragma once
// The three string-list properties whose entries are translated one by one:
// Items, RuntimeMessages and Lines.
#include <string>

#include "engine/form_text_translator.h"

namespace vsk::engine {

enum class StringListKind { Items, RuntimeMessages, Lines };

// Called with the list's header in state.RawLine / state.Line and the input
// at the line after it. Writes the header, then every entry as one line
// without indentation (translated, or joined but otherwise unchanged), and
// returns after the entry that closes the list. A header that holds its
// whole list ("Items.Strings = ()") is written alone.
void TranslateStringList(FormScanState& state, StringListKind kind);

// The next entry of a list, its lines joined into one string value and the
// blanks around it removed; empty only when the lines are broken quoted runs
// that join into nothing ("'" + then "'"), which no converter writes. Unlike the scanner's working copy
// it is not cut: a long entry comes out whole. EParserError when the input
// ends before the entry does.
std::string ReadListEntry(LineReader& input);

// One step of joining a string value broken over lines: `joined` ends in the
// "+" that continues it, `next` is the following line, trimmed and not blank.
// The "+" and the blanks before it go; two quoted runs that meet become one.
void AppendContinuation(std::string& joined, std::string_view next);

}  // namespace vsk::engine
