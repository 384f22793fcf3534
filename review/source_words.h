#pragma once
// How many words a text has, counted as the translators' tools count the
// source words of a catalogue (translate-toolkit's pocount): blanks part the
// words, punctuation at a word's ends is not part of it, and a word that is
// punctuation alone is none; a full stop between two characters that are no
// digits ("File.Open") parts them. So a count of words to translate here is
// the count a translator's tools give for the same texts.
#include <cstddef>
#include <string_view>

#include "language/code_page.h"

namespace vsk::engine {

// `text` in `codePage`.
std::size_t SourceWords(std::string_view text, CodePage codePage);

}  // namespace vsk::engine
