/*
 * Applies edited entries to the bytes of a language file and leaves the lines it does not touch as
 * they were. Split finds where each line lies in the raw bytes, and Texts decodes the same lines
 * to UTF-8 so that marks and sections can be found; both lists share one index.
 * RewriteLanguageFile first notes per index what is replaced, dropped or added, then builds the
 * new file from front to back. The result is returned as a string, and writing it to disk is the
 * caller's part. LineTexts and CommentsAbove offer the same view of the lines for reading.
 */
#include "editor/language_file_rewrite.h"

#include <algorithm>
#include <map>

#include "editor/entry_marks.h"
#include "language/code_page_utf8.h"
#include "language/language_file.h"
#include "review/language_template.h"
#include "platform/errors.h"

namespace vsk::editor {
namespace {

using engine::TextEncoding;

// One line of the file in its own bytes: where its text begins and ends and
// where the next line begins (the line end lies between).
struct RawLine {
    // For "A=1\r\nB" the lines are {0, 3, 5} and {5, 6, 6}. `next` equal to `end` means that the
    // line has no line end, which the rewrite checks before it puts anything after it.
    std::size_t begin = 0, end = 0, next = 0;
};

struct Layout {
    std::size_t bom = 0;
    std::size_t unit = 1;  // bytes per code unit
    bool bigEndian = false;
    std::vector<RawLine> lines;
};

// The casts keep bytes above 0x7F from turning negative. With two bytes per unit, `at + 1` must
// lie within `b`.
unsigned UnitAt(std::string_view b, const Layout& l, std::size_t at) {
    if (l.unit == 1) return static_cast<unsigned char>(b[at]);
    const unsigned lo = static_cast<unsigned char>(b[at + (l.bigEndian ? 1 : 0)]);
    const unsigned hi = static_cast<unsigned char>(b[at + (l.bigEndian ? 0 : 1)]);
    return lo | hi << 8;
}

// Split as the language file counts its lines: at LF (alone or after CR),
// or, in a file whose first line ends in a lone CR, at CR.
Layout Split(std::string_view b, TextEncoding encoding) {
    Layout l;
    if (encoding == TextEncoding::Utf8WithBom) l.bom = 3;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        l.bom = 2;
        l.unit = 2;
        l.bigEndian = encoding == TextEncoding::Utf16Be;
    }
    // Rounded down to whole code units, so that UnitAt does not read past the end: a 2-byte mark
    // and 5 more bytes give 6, not 7.
    const std::size_t size = b.size() - (b.size() - l.bom) % l.unit;
    bool crOnly = false;
    for (std::size_t at = l.bom; at < size; at += l.unit) {
        const unsigned u = UnitAt(b, l, at);
        if (u == '\n') break;
        if (u == '\r') {
            // The first line end decides for the whole file. A CR that is the very last unit
            // counts as a lone one.
            crOnly = at + l.unit >= size || UnitAt(b, l, at + l.unit) != '\n';
            break;
        }
    }
    std::size_t start = l.bom;
    for (std::size_t at = l.bom; at < size; at += l.unit) {
        const unsigned u = UnitAt(b, l, at);
        if (crOnly ? u == '\r' : u == '\n') {
            std::size_t end = at;
            // The CR of a CRLF belongs to the line end, not to the text. The comparison with
            // `start` keeps an empty line from looking back into the line before it.
            if (!crOnly && end >= start + l.unit && UnitAt(b, l, end - l.unit) == '\r') end -= l.unit;
            l.lines.push_back({start, end, at + l.unit});
            start = at + l.unit;
        }
    }
    // A last line without a line end. After a final line end nothing is left, so no empty line is
    // added there.
    if (start < b.size()) l.lines.push_back({start, b.size(), b.size()});
    return l;
}

engine::NamedEncoding Named(TextEncoding encoding, engine::CodePage codePage) {
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom: return {TextEncoding::Utf8, codePage};
        case TextEncoding::Utf16Le: return {TextEncoding::Utf16Le, codePage};
        case TextEncoding::Utf16Be: return {TextEncoding::Utf16Be, codePage};
        default: return {TextEncoding::CodePageBytes, codePage};
    }
}

// One line's text (no line end) in the file's encoding, without a mark.
std::string Encode(std::string_view utf8, TextEncoding encoding, engine::CodePage codePage) {
    std::string out = engine::EncodeLanguageText(utf8, Named(encoding, codePage), "the edited entry");
    // The encoder's result starts with a byte order mark, 3 bytes in UTF-8 and 2 in UTF-16. It is
    // cut off because this text goes into the middle of a file.
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithBom) return out.substr(3);
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) return out.substr(2);
    return out;
}

// Every line's text as UTF-8, its blanks removed: for finding the marks.
std::vector<std::string> Texts(std::string_view b, const Layout& l, TextEncoding encoding, engine::CodePage codePage) {
    // One text per line, blank lines included, so that an index found here also fits `l.lines`.
    // The rewrite searches these texts but does not copy from them: kept lines come from the raw
    // bytes.
    std::vector<std::string> out;
    out.reserve(l.lines.size());
    for (const RawLine& r : l.lines) {
        std::string raw(b.substr(r.begin, r.end - r.begin));
        std::string text;
        if (encoding == TextEncoding::CodePageBytes) {
            text = engine::CodePageToUtf8(raw, codePage);
        } else if (l.unit == 1) {
            text = engine::ValidUtf8(raw);
        } else {
            engine::LanguageText decoded = engine::ReadLanguageText(std::move(raw), codePage, Named(encoding, codePage));
            text = engine::CodePageToUtf8(decoded.text, codePage);
        }
        out.emplace_back(engine::TrimProfileBlanks(text));
    }
    return out;
}

// The line's own end, else the first one found in the file, else CRLF in the file's encoding. An
// index past the last line is allowed and goes straight to the second step.
std::string LineEndOf(std::string_view b, const Layout& l, std::size_t index) {
    if (index < l.lines.size() && l.lines[index].next > l.lines[index].end)
        return std::string(b.substr(l.lines[index].end, l.lines[index].next - l.lines[index].end));
    for (const RawLine& r : l.lines)
        if (r.next > r.end) return std::string(b.substr(r.end, r.next - r.end));
    const std::size_t unit = l.unit;
    // The length is given because the text contains zero bytes, at which a plain literal would be
    // cut off.
    std::string crlf = unit == 1 ? "\r\n" : l.bigEndian ? std::string("\0\r\0\n", 4) : std::string("\r\0\n\0", 4);
    return crlf;
}

// The comment lines above line `index` (0-based), nearest last.
std::vector<std::size_t> CommentLinesAbove(const std::vector<std::string>& texts, std::size_t index) {
    // Blank lines are passed over and do not end the search; an entry or a section header does.
    // The result is in file order, on which the rewrite relies when it keeps the first recorded
    // source and drops later ones.
    std::vector<std::size_t> out;
    for (std::size_t k = index; k-- > 0;) {
        if (texts[k].empty()) continue;
        if (texts[k].front() != ';') break;
        out.insert(out.begin(), k);
    }
    return out;
}

}  // namespace

std::vector<std::string> LineTexts(std::string_view bytes, TextEncoding encoding, engine::CodePage codePage) {
    return Texts(bytes, Split(bytes, encoding), encoding, codePage);
}

std::vector<std::string> CommentsAbove(const std::vector<std::string>& texts, int line) {
    std::vector<std::string> out;
    // `line` counts from 1; a number outside the file gives an empty list.
    if (line < 1 || static_cast<std::size_t>(line) > texts.size()) return out;
    for (std::size_t k : CommentLinesAbove(texts, static_cast<std::size_t>(line - 1))) out.push_back(texts[k]);
    return out;
}

std::string RewriteLanguageFile(std::string_view bytes, TextEncoding encoding, engine::CodePage codePage,
                                const std::vector<EntryRewrite>& edits) {
    const Layout l = Split(bytes, encoding);
    const std::vector<std::string> texts = Texts(bytes, l, encoding, codePage);
    // Per line (0-based): what replaces it (nothing: dropped), and lines put
    // after it; by line so that the file is written in one pass.
    std::map<std::size_t, std::optional<std::string>> replaced;  // encoded text, no line end
    std::map<std::size_t, std::vector<std::string>> before, after;
    std::vector<std::string> atEnd;  // new sections
    // Pointers into `edits`, which outlives them. The map sorts by name, so sectionOrder remembers
    // the order in which the edits named the sections.
    std::map<std::string, std::vector<const EntryRewrite*>> newSections;
    std::vector<std::string> sectionOrder;

    auto entryText = [&](const EntryRewrite& e) { return Encode(e.key + "=" + engine::IniValue(e.value), encoding, codePage); };
    // Reads *e.source unchecked: call it just for an edit that has a source.
    auto sourceText = [&](const EntryRewrite& e) { return Encode(RecordedSourceLine(*e.source), encoding, codePage); };

    for (const EntryRewrite& e : edits) {
        // An edit goes one of three ways: its entry has a line, its section has one, or neither
        // does and the section is made new at the end.
        if (e.line >= 1 && static_cast<std::size_t>(e.line) <= l.lines.size()) {
            const std::size_t index = static_cast<std::size_t>(e.line - 1);
            const RawLine& r = l.lines[index];
            // The key as written, up to and with its "=", stays.
            std::size_t eq = r.begin;
            while (eq < r.end && UnitAt(bytes, l, eq) != '=') eq += l.unit;
            // For "Ok.Caption = OK" this keeps "Ok.Caption =". Without a "=" the minimum stops at
            // the line's end and the sign is added next.
            std::string keyPart(bytes.substr(r.begin, std::min(eq + l.unit, r.end) - r.begin));
            if (eq >= r.end) keyPart += Encode("=", encoding, codePage);
            replaced[index] = keyPart + Encode(engine::IniValue(e.value), encoding, codePage);
            // The marks in their order: kept, then the source.
            const std::string kept = e.kept ? Encode(KeptMarkLine(), encoding, codePage) : std::string();
            bool recorded = false;
            for (std::size_t k : CommentLinesAbove(texts, index)) {
                // An old kept mark goes even if the edit is kept: it is written anew, and would
                // otherwise stand there twice.
                if (IsReviewMarkLine(texts[k]) || IsKeptMarkLine(texts[k])) replaced[k] = std::nullopt;
                if (e.source && IsRecordedSourceLine(texts[k])) {
                    if (!recorded)
                        replaced[k] = e.kept ? kept + LineEndOf(bytes, l, k) + sourceText(e) : sourceText(e);
                    else
                        replaced[k] = std::nullopt;
                    recorded = true;
                }
            }
            // With no recorded line replaced, the marks go directly above the entry.
            if (!recorded && e.kept) before[index].push_back(kept);
            if (e.source && !recorded) before[index].push_back(sourceText(e));
        } else if (e.sectionLine >= 1 && static_cast<std::size_t>(e.sectionLine) <= l.lines.size()) {
            // After the section's last entry or comment, before the blank
            // lines that part it from the next section.
            std::size_t last = static_cast<std::size_t>(e.sectionLine - 1);
            // `last` starts at the header itself, so in an empty section the entry follows the
            // header.
            for (std::size_t k = last + 1; k < texts.size(); ++k) {
                if (!texts[k].empty() && texts[k].front() == '[' && texts[k].find(']') != std::string::npos) break;
                if (!texts[k].empty()) last = k;
            }
            if (e.kept) after[last].push_back(Encode(KeptMarkLine(), encoding, codePage));
            if (e.source) after[last].push_back(sourceText(e));
            after[last].push_back(entryText(e));
        } else {
            if (!newSections.count(e.section)) sectionOrder.push_back(e.section);
            newSections[e.section].push_back(&e);
        }
    }
    for (const std::string& name : sectionOrder) {
        atEnd.push_back({});
        atEnd.push_back(Encode("[" + name + "]", encoding, codePage));
        for (const EntryRewrite* e : newSections[name]) {
            if (e->kept) atEnd.push_back(Encode(KeptMarkLine(), encoding, codePage));
            if (e->source) atEnd.push_back(sourceText(*e));
            atEnd.push_back(entryText(*e));
        }
    }

    std::string out(bytes.substr(0, l.bom));
    out.reserve(bytes.size() + 256);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const RawLine& r = l.lines[i];
        std::string end = LineEndOf(bytes, l, i);
        for (const std::string& t : before[i]) out += t + end;
        auto it = replaced.find(i);
        const bool lastLine = i + 1 == l.lines.size();
        // An untouched line is copied with its line end, a replaced one keeps its old line end,
        // and a dropped one loses both.
        if (it == replaced.end()) {
            out.append(bytes.substr(r.begin, r.next - r.begin));
        } else if (it->second) {
            out += *it->second;
            out.append(bytes.substr(r.end, r.next - r.end));
        }
        auto added = after.find(i);
        if (added != after.end() && !added->second.empty()) {
            // A last line without its end gets one before what follows it.
            if (r.next == r.end) out += end;
            for (std::size_t k = 0; k < added->second.size(); ++k) {
                out += added->second[k];
                // The file ends as it did before: adding Y=2 after a final "X=1" that has no line
                // end gives "X=1\r\nY=2", again without one.
                if (k + 1 < added->second.size() || !lastLine || r.next > r.end) out += end;
            }
        }
    }
    if (!atEnd.empty()) {
        const std::string end = LineEndOf(bytes, l, l.lines.size());
        // Closes an unfinished last line first, or the blank line before the new section would be
        // lost.
        if (!l.lines.empty() && l.lines.back().next == l.lines.back().end) out += end;
        for (const std::string& t : atEnd) out += t + end;
    }
    // Bytes of half a code unit at the end of a UTF-16 file stay too.
    if (!l.lines.empty() && l.lines.back().next < bytes.size()) out.append(bytes.substr(l.lines.back().next));
    return out;
}

}  // namespace vsk::editor
