#pragma once
// Helpers shared by the engine's tests (header only: not part of the library).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/lookup.h"
#include "language/text_lines.h"

namespace vsk::engine::test {

// The lines, each followed by CR LF.
inline std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

inline std::vector<std::string> SplitLines(std::string_view text) {
    StringSource source(text);
    LineReader reader(source);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

// The same text with every line ending in CR LF.
inline std::string WithCrLf(std::string_view text) { return Crlf(SplitLines(text)); }

struct Translated {
    std::string output;
    std::string formName;
};

inline Translated TranslateForTest(std::string_view text, std::string_view ini, std::string name = {}) {
    LanguageFile file = LanguageFile::Parse(ini);
    LanguageFileLookup lookup(file);
    StringSource source(text, std::move(name));
    LineReader reader(source);
    Translated result;
    StringSink sink(result.output);
    LineWriter writer(sink);
    TranslateFormText(reader, writer, lookup, result.formName);
    return result;
}

// The value a string literal of the text form stands for (quoted runs, ''
// inside a run, #codes, parts joined by "+"), as character codes, and
// whether a list's ")" follows it. Independent of the scanner's own join.
struct DecodedString {
    std::vector<long> codes;
    bool closesList = false;
    bool ok = true;
};

inline void DecodeInto(std::string_view text, DecodedString& d) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\'') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    d.ok = false;
                    return;
                }
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        d.codes.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                d.codes.push_back(static_cast<unsigned char>(text[i++]));
            }
        } else if (c == '#') {
            ++i;
            long code = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) code = code * 10 + (text[i++] - '0');
            d.codes.push_back(code);
        } else if (c == ' ' || c == '+') {
            ++i;
        } else if (c == ')' && i + 1 == text.size()) {
            d.closesList = true;
            ++i;
        } else {
            d.ok = false;
            return;
        }
    }
}

inline bool IsTranslatedListHeader(std::string_view line) {
    std::string t = std::string(TrimBlanks(line));
    for (std::string_view keyword : {"ITEMS.STRINGS = ", "LINES.STRINGS = ", "RUNTIMEMESSAGES.STRINGS = "})
        if (StartsWithUpper(t, keyword) && TrimBlanks(std::string_view(t).substr(keyword.size())) == "(") return true;
    return false;
}

// `output` is `expected` translated with nothing to translate: every line
// outside the three translated lists is the same; inside them each entry has
// the same value, stands alone on a line without indentation, and the list
// ends at the same entry.
inline void ExpectSameFormText(std::string_view expected, std::string_view output) {
    std::vector<std::string> in = SplitLines(expected);
    std::vector<std::string> out = SplitLines(output);
    std::size_t i = 0, o = 0;
    while (i < in.size()) {
        ASSERT_LT(o, out.size()) << "output ends early, input line " << i + 1;
        ASSERT_EQ(out[o], in[i]) << "input line " << i + 1;
        bool header = IsTranslatedListHeader(in[i]);
        ++i;
        ++o;
        if (!header) continue;
        for (bool closed = false; !closed;) {
            DecodedString entry;
            while (i < in.size() && TrimBlanks(in[i]).empty()) ++i;
            for (;;) {
                ASSERT_LT(i, in.size());
                std::string_view part = TrimBlanks(in[i++]);
                DecodeInto(part, entry);
                if (part.empty() || part.back() != '+') break;
            }
            ASSERT_TRUE(entry.ok) << "input line " << i;
            ASSERT_LT(o, out.size());
            const std::string& line = out[o++];
            EXPECT_TRUE(!line.empty() && line.front() != ' ') << "output line " << o << ": " << line;
            DecodedString written;
            DecodeInto(line, written);
            ASSERT_TRUE(written.ok) << "output line " << o << ": " << line;
            EXPECT_EQ(written.codes, entry.codes) << "output line " << o << ": " << line;
            EXPECT_EQ(written.closesList, entry.closesList) << "output line " << o;
            closed = entry.closesList;
        }
    }
    EXPECT_EQ(o, out.size()) << "output has more lines than the input";
}

}  // namespace vsk::engine::test
