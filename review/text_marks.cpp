/*
 * Compares a form's text with its translation and words a reason for each kind of mark that
 * differs. CompareMarks runs both texts through the same small scanners, for accelerators,
 * ellipses, placeholders, blanks and line breaks, and turns what they return into MarkChange
 * entries. The scanners keep no state and work byte by byte, so a letter of the code page is one
 * char here. ShortText stands apart: it makes a text fit to print in a message.
 */
#include "review/text_marks.h"

#include <algorithm>

namespace vsk::engine {
namespace {

// The code pages 1250, 1251 and 1252 put the capitals of 0xE0-0xFF 0x20
// below them, as ASCII does; the few letters elsewhere are left as they are.
char FoldLetter(char ch) {
    // The cast comes first because char may be signed: 0xF6 would then be negative and could not
    // pass c >= 0xE0. With it, 0xF6 becomes 0xD6, as 'a' (0x61) becomes 'A' (0x41).
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || c >= 0xE0) return static_cast<char>(c - 0x20);
    return ch;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTypeLetter(char c) {
    // The view leaves out the literal's closing NUL, so a NUL byte in a text is no type letter.
    return std::string_view("dDuUeEfFgGnNmMpPsSxX").find(c) != std::string_view::npos;
}

std::size_t CountBlanks(std::string_view text, bool atStart) {
    // A text of blanks alone is counted in full from either end. Both loops stop at its size, so
    // the index from the end cannot wrap.
    std::size_t n = 0;
    if (atStart)
        while (n < text.size() && text[n] == ' ') ++n;
    else
        while (n < text.size() && text[text.size() - 1 - n] == ' ') ++n;
    return n;
}

std::size_t CountLineBreaks(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            ++n;
            // Steps over the '\n' of a "\r\n" so that the pair counts once: "a\r\n\nb" has 2
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            ++n;
        }
    }
    return n;
}

std::string Joined(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
    return out;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    if (n == 0) return std::string("no ") + many;
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::optional<char> AcceleratorKey(std::string_view text) {
    // The bound keeps text[i + 1] in range and passes over an '&' in last place. It is written as
    // a sum because size() - 1 would wrap for an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // Both characters are skipped; otherwise the second '&' of "&&Drag" would mark the 'D'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        if (text[i + 1] == ' ') continue;
        return FoldLetter(text[i + 1]);
    }
    return std::nullopt;
}

bool EndsInEllipsis(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text.ends_with("...") || text.ends_with('\x85');
}

std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // j runs ahead over the parts while i stays on the '%', so a failed attempt can still be
        // read as "%1" below.
        std::size_t j = i + 1;
        // Takes a "*" or a run of digits at j and tells whether there was one. Every part is
        // optional, so most callers ignore the answer.
        auto number = [&] {
            std::size_t from = j;
            if (j < text.size() && text[j] == '*') return ++j, true;
            while (j < text.size() && IsDigit(text[j])) ++j;
            return j > from;
        };
        // The first number is an index only when ':' follows, and then a width may come after it.
        // In "%5.2f" the 5 is already the width, and reading goes on at the '.'.
        if (number() && j < text.size() && text[j] == ':') ++j, number();
        if (j < text.size() && text[j] == '-') ++j;
        number();
        if (j < text.size() && text[j] == '.') ++j, number();
        if (j < text.size() && IsTypeLetter(text[j])) {
            found.emplace_back(text.substr(i, j + 1 - i));
            // Setting bit 0x20 makes the letter lower case, so "%S" and "%s" compare as equal.
            found.back().back() = static_cast<char>(text[j] | 0x20);
            i = j;
        } else {
            // "%1": a numbered argument without a type, as message texts write it.
            std::size_t k = i + 1;
            while (k < text.size() && IsDigit(text[k])) ++k;
            if (k > i + 1) {
                found.emplace_back(text.substr(i, k - i));
                // Stops on the last digit, since the loop's own ++i moves past it.
                i = k - 1;
            }
        }
    }
    return found;
}

std::vector<MarkChange> CompareMarks(std::string_view formText, std::string_view translation) {
    std::vector<MarkChange> changes;
    using Kind = MarkChange::Kind;

    // Only the presence of a key is compared: "&File" and "&Datei" have different keys and give no
    // change.
    std::optional<char> before = AcceleratorKey(formText), after = AcceleratorKey(translation);
    if (before && !after)
        changes.push_back({Kind::Accelerator, std::string("loses the accelerator &") + *before + " of the form's text"});
    else if (!before && after)
        changes.push_back({Kind::Accelerator, std::string("adds the accelerator &") + *after +
                                                  " where the form's text has none"});

    bool ellipsisBefore = EndsInEllipsis(formText), ellipsisAfter = EndsInEllipsis(translation);
    if (ellipsisBefore != ellipsisAfter)
        changes.push_back({Kind::Ellipsis, ellipsisBefore ? "loses the ellipsis at the end (the command opens a dialog)"
                                                          : "adds an ellipsis at the end that the form's text lacks"});

    std::vector<std::string> placesBefore = Placeholders(formText), placesAfter = Placeholders(translation);
    // The sorted copies let a translation reorder its placeholders, while a missing or doubled one
    // still shows. The unsorted lists go into the message, in text order.
    std::vector<std::string> sortedBefore = placesBefore, sortedAfter = placesAfter;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    if (sortedBefore != sortedAfter)
        changes.push_back({Kind::Placeholders, "placeholders differ: " + Joined(placesBefore) +
                                                   " in the form's text, " + Joined(placesAfter) +
                                                   " in the translation"});

    for (bool atStart : {true, false}) {
        std::size_t b = CountBlanks(formText, atStart), a = CountBlanks(translation, atStart);
        // Two blanks against one pass; only some against none is a change. So below, b above zero
        // means that the translation has none.
        if ((b == 0) == (a == 0)) continue;
        const char* where = atStart ? "at the start" : "at the end";
        changes.push_back({Kind::Blanks, b ? "loses " + std::string(b == 1 ? "the blank" : "the " + std::to_string(b) + " blanks") + " " + where +
                                                 " of the form's text (a value in double quotes keeps its blanks)"
                                           : "adds " + Count(a, "blank", "blanks") + " " + where});
    }

    std::size_t breaksBefore = CountLineBreaks(formText), breaksAfter = CountLineBreaks(translation);
    if (breaksBefore != breaksAfter)
        changes.push_back({Kind::LineBreak, "the form's text has " + Count(breaksBefore, "line break", "line breaks") +
                                                ", the translation " + Count(breaksAfter, "line break", "line breaks")});
    return changes;
}

std::string ShortText(std::string_view text, std::size_t limit) {
    // The limit counts bytes of the input. Control characters grow afterwards, so the result can
    // be longer than limit + 3.
    bool cut = text.size() > limit;
    std::string out;
    for (char c : cut ? text.substr(0, limit) : text) {
        if (static_cast<unsigned char>(c) < 32)
            out += "#" + std::to_string(static_cast<int>(c));  // as the form's text form writes it
        else
            out += c;
    }
    if (cut) out += "...";
    return out;
}

}  // namespace vsk::engine
