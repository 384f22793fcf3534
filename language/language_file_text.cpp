#include "language/language_file_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

// What the bytes beyond ASCII of a text without a byte-order mark make of
// it as UTF-8: how many characters of more than one byte, and how many
// places (runs of bytes) that are no UTF-8.
struct Utf8Census {
    std::size_t multiByte = 0;
    std::size_t broken = 0;
};

Utf8Census CountUtf8(std::string_view s) {
    Utf8Census census;
    char32_t c;
    bool inBroken = false;
    for (std::size_t i = 0; i < s.size();) {
        // Runs of ASCII, which is most of any language file, eight bytes at a time.
        std::uint64_t word;
        if (s.size() - i >= 8 && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            inBroken = false;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            inBroken = false;
        } else if (NextUtf8(s, i, c)) {
            ++census.multiByte;
            inBroken = false;
        } else {
            census.broken += !inBroken;
            inBroken = true;
            ++i;
        }
    }
    return census;
}

// A file of code page letters is next to never valid UTF-8: its letters
// beyond ASCII stand alone between ASCII, where UTF-8 needs a lead byte and
// its continuation bytes. So all of it UTF-8, with something beyond ASCII,
// is UTF-8; and where UTF-8 characters outnumber the places that are not
// UTF-8 two to one, those few places are damage in a UTF-8 file (a byte
// lost, a text pasted from elsewhere), not letters of a code page.
bool IsEvidentUtf8(const Utf8Census& c) { return c.broken == 0 && c.multiByte > 0; }
bool IsDamagedUtf8(const Utf8Census& c) { return c.broken > 0 && c.multiByte >= 2 && c.multiByte >= 2 * c.broken; }

std::string CharacterCode(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

// Puts characters into the code page and counts lines as the language file's
// reader does (CR, LF, or CR LF end a line), so that a problem names the line
// a translator sees in the editor.
class CodePageWriter {
public:
    // `capacity`: the most bytes the text can take, so that it never grows step by step.
    CodePageWriter(CodePage codePage, TextEncoding encoding, std::size_t capacity)
        : codePage_(codePage), encoding_(encoding) {
        text_.reserve(capacity);
    }

    void Put(char32_t c) {
        if (lineStart_ && c != ' ' && c != '\t' && c != '\v' && c != '\f') {
            comment_ = c == ';';
            lineStart_ = false;
        }
        const std::optional<unsigned char> byte = FromUnicode(codePage_, c);
        if (!byte) {
            // The character itself in UTF-8, as the message goes to a
            // terminal or a window and the code page has no byte for it.
            Problem("the character " + CharacterCode(c) + " \"" + Utf8Of(c) + "\" has no place in " +
                        CodePageName(codePage_),
                    c);
            return;
        }
        text_ += static_cast<char>(*byte);
        if (c == '\r') {
            ++line_;
            lineStart_ = true;
        } else if (c == '\n') {
            if (last_ != '\r') ++line_;
            lineStart_ = true;
        }
        last_ = c;
    }

    // Noted with its line; "?" stands in its place, so that the rest of the
    // file reads on and every other problem is found too. On a comment line
    // it is no problem: no form reads it (a template names paths there).
    void Problem(std::string what, char32_t c = kNoCharacter) {
        if (lineStart_) comment_ = false;
        if (!comment_) problems_.push_back(TextProblem{line_, std::move(what), c});
        text_ += '?';
        last_ = '?';
        lineStart_ = false;
    }

    LanguageText Take() { return LanguageText{std::move(text_), encoding_, codePage_, std::move(problems_)}; }

private:
    CodePage codePage_;
    TextEncoding encoding_;
    std::string text_;
    std::vector<TextProblem> problems_;
    int line_ = 1;
    char32_t last_ = 0;
    bool lineStart_ = true, comment_ = false;
};

std::string HexBytes(std::string_view s, std::size_t at, std::size_t count) {
    std::string out;
    for (std::size_t k = at; k < s.size() && k < at + count; ++k) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", out.empty() ? "" : " ", static_cast<unsigned char>(s[k]));
        out += hex;
    }
    return out;
}

// `damage`: the file has no mark that says UTF-8, so its broken places are
// told apart from code page letters by the rest of it, which the message says.
LanguageText FromUtf8(std::string_view s, CodePage codePage, TextEncoding encoding, const Utf8Census* damage) {
    CodePageWriter out(codePage, encoding, s.size());
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        if (NextUtf8(s, i, c)) {
            out.Put(c);
            continue;
        }
        // The whole run of bytes that are no UTF-8 is one place.
        std::size_t end = i + 1;
        for (std::size_t j = end; j < s.size() && static_cast<unsigned char>(s[j]) >= 0x80; j = end) {
            if (NextUtf8(s, j, c)) break;
            end = j + 1;
        }
        // Only the bytes to blame: the ASCII after them is sound.
        std::string what = "bytes that are not UTF-8: " + HexBytes(s, i, end - i);
        if (damage)
            what += " (the rest of the file is UTF-8, " + std::to_string(damage->multiByte) +
                    " characters beyond ASCII: these bytes are damage; mend them, or name the file's encoding "
                    "with --encoding)";
        out.Problem(std::move(what));
        i = end;
    }
    return out.Take();
}

LanguageText FromUtf16(std::string_view s, CodePage codePage, TextEncoding encoding) {
    CodePageWriter out(codePage, encoding, s.size() / 2);
    const bool little = encoding == TextEncoding::Utf16Le;
    auto unit = [&](std::size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    for (std::size_t i = 0; i < s.size();) {
        if (s.size() - i < 2) {
            out.Problem("the file ends in the middle of a UTF-16 character");
            break;
        }
        char32_t c = unit(i);
        i += 2;
        if (c >= 0xD800 && c <= 0xDBFF && s.size() - i >= 2 && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(c));
            out.Problem(std::string("a UTF-16 surrogate without its partner: ") + code);
            continue;
        }
        out.Put(c);
    }
    return out.Take();
}

// Bytes of one code page put into another, character by character.
LanguageText FromCodePage(std::string_view s, CodePage from, CodePage codePage) {
    CodePageWriter out(codePage, TextEncoding::CodePageBytes, s.size());
    for (unsigned char b : s) {
        const char32_t c = ToUnicode(from, b);
        if (c == kNoCharacter) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            out.Problem(std::string("the byte ") + hex + " is no character of " + CodePageName(from));
        } else {
            out.Put(c);
        }
    }
    return out.Take();
}

}  // namespace

std::optional<NamedEncoding> ParseEncodingName(std::string_view name) {
    const std::string upper = UpperAsciiCopy(name);
    if (upper == "UTF-8" || upper == "UTF8") return NamedEncoding{TextEncoding::Utf8, CodePage::Windows1252};
    if (upper == "UTF-16LE" || upper == "UTF-16" || upper == "UTF16LE" || upper == "UTF16")
        return NamedEncoding{TextEncoding::Utf16Le, CodePage::Windows1252};
    if (upper == "UTF-16BE" || upper == "UTF16BE") return NamedEncoding{TextEncoding::Utf16Be, CodePage::Windows1252};
    if (std::optional<CodePage> codePage = ParseCodePage(name))
        return NamedEncoding{TextEncoding::CodePageBytes, *codePage};
    return std::nullopt;
}

std::string EncodingName(const NamedEncoding& encoding) {
    switch (encoding.encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    case TextEncoding::CodePageBytes: break;
    }
    return CodePageName(encoding.codePage);
}

std::string DescribeReading(TextEncoding encoding, CodePage codePage, bool marked) {
    const std::string into = ", converted to " + CodePageName(codePage);
    const char* mark = marked ? " with byte-order mark" : " without byte-order mark";
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8" + into;
    case TextEncoding::Utf8WithBom: return "UTF-8 with byte-order mark" + into;
    case TextEncoding::Utf16Le: return "UTF-16 LE" + (mark + into);
    case TextEncoding::Utf16Be: return "UTF-16 BE" + (mark + into);
    case TextEncoding::CodePageBytes: break;
    }
    return CodePageName(codePage) + " bytes";
}

LanguageText ReadLanguageText(std::string&& bytes, CodePage codePage, const std::optional<NamedEncoding>& named) {
    const std::string_view view(bytes);
    const bool utf8Mark = view.starts_with("\xEF\xBB\xBF");
    const bool leMark = view.starts_with("\xFF\xFE"), beMark = view.starts_with("\xFE\xFF");
    if (named) {
        switch (named->encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
            return FromUtf8(view.substr(utf8Mark ? 3 : 0), codePage,
                            utf8Mark ? TextEncoding::Utf8WithBom : TextEncoding::Utf8, nullptr);
        case TextEncoding::Utf16Le: return FromUtf16(view.substr(leMark ? 2 : 0), codePage, TextEncoding::Utf16Le);
        case TextEncoding::Utf16Be: return FromUtf16(view.substr(beMark ? 2 : 0), codePage, TextEncoding::Utf16Be);
        case TextEncoding::CodePageBytes:
            if (named->codePage != codePage) return FromCodePage(view, named->codePage, codePage);
            return LanguageText{std::move(bytes), TextEncoding::CodePageBytes, codePage, {}};
        }
    }
    if (utf8Mark) return FromUtf8(view.substr(3), codePage, TextEncoding::Utf8WithBom, nullptr);
    if (leMark) return FromUtf16(view.substr(2), codePage, TextEncoding::Utf16Le);
    if (beMark) return FromUtf16(view.substr(2), codePage, TextEncoding::Utf16Be);
    const Utf8Census census = CountUtf8(view);
    if (IsEvidentUtf8(census)) return FromUtf8(view, codePage, TextEncoding::Utf8, nullptr);
    if (IsDamagedUtf8(census)) return FromUtf8(view, codePage, TextEncoding::Utf8, &census);
    return LanguageText{std::move(bytes), TextEncoding::CodePageBytes, codePage, {}};
}

std::optional<TextEncoding> LikelyUtf16WithoutMark(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 1 << 16) & ~std::size_t{1});
    const std::size_t pairs = head.size() / 2;
    if (pairs < 2) return std::nullopt;
    std::size_t evenNul = 0, oddNul = 0;
    for (std::size_t i = 0; i < head.size(); i += 2) {
        evenNul += head[i] == '\0';
        oddNul += head[i + 1] == '\0';
    }
    // ASCII's code units have a NUL in their high byte; other letters
    // (Cyrillic U+04xx, Latin-1) have none in their low byte, so the other
    // side stays (nearly) free of NULs.
    auto oneSided = [pairs](std::size_t many, std::size_t few) { return many * 2 >= pairs && few * 20 <= pairs; };
    if (oneSided(oddNul, evenNul)) return TextEncoding::Utf16Le;
    if (oneSided(evenNul, oddNul)) return TextEncoding::Utf16Be;
    return std::nullopt;
}

void ThrowTextProblems(const std::vector<TextProblem>& problems, const std::string& fileName) {
    const TextProblem& first = problems.front();
    std::string message = "Language file " + fileName + ", line " + std::to_string(first.line) + ": " + first.what;
    if (problems.size() > 1) {
        // The lines of the others, each once, a screenful at most.
        constexpr std::size_t kNamed = 20;
        std::vector<int> lines;
        for (std::size_t i = 1; i < problems.size(); ++i)
            if (lines.empty() || lines.back() != problems[i].line) lines.push_back(problems[i].line);
        message += " (and " + std::to_string(problems.size() - 1) + " more, on line";
        message += lines.size() > 1 ? "s " : " ";
        for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i)
            message += (i > 0 ? ", " : "") + std::to_string(lines[i]);
        if (lines.size() > kNamed) message += ", ...";
        message += ")";
    }
    // Characters another code page holds: most likely the file is for a
    // language of that code page, and its name does not tell it.
    std::vector<char32_t> missing;
    for (const TextProblem& p : problems)
        if (p.character != kNoCharacter) missing.push_back(p.character);
    if (!missing.empty())
        for (CodePage other : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
            bool holdsAll = true;
            for (char32_t c : missing) holdsAll = holdsAll && FromUnicode(other, c).has_value();
            if (!holdsAll) continue;
            const std::string number = std::to_string(static_cast<int>(other));
            message += "; " + CodePageName(other) + " holds " + (missing.size() == 1 ? "it" : "them all") +
                       ": name it with --code-page " + number + ", or record it in the file with the line \";~ code page: " +
                       number + "\" before the first section";
            break;
        }
    EEncodingError e(message);
    e.file = fileName;
    e.line = first.line;
    throw e;
}

LanguageText DecodeLanguageText(std::string_view bytes, CodePage codePage, const std::string& fileName) {
    return TakeLanguageText(std::string(bytes), codePage, fileName);
}

LanguageText TakeLanguageText(std::string&& bytes, CodePage codePage, const std::string& fileName) {
    LanguageText text = ReadLanguageText(std::move(bytes), codePage, std::nullopt);
    if (!text.problems.empty()) ThrowTextProblems(text.problems, fileName);
    return text;
}

std::string EncodeLanguageText(std::string_view utf8, const NamedEncoding& encoding, const std::string& what) {
    std::string out;
    if (encoding.encoding == TextEncoding::Utf8 || encoding.encoding == TextEncoding::Utf8WithBom) {
        out.reserve(utf8.size() + 3);
        out += "\xEF\xBB\xBF";
        out += ValidUtf8(utf8);
        return out;
    }
    const bool utf16 = encoding.encoding == TextEncoding::Utf16Le || encoding.encoding == TextEncoding::Utf16Be;
    const bool little = encoding.encoding == TextEncoding::Utf16Le;
    auto unit = [&](char32_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (utf16) unit(0xFEFF);
    int line = 1;
    bool lineStart = true, comment = false;
    char32_t c;
    for (std::size_t i = 0; i < utf8.size();) {
        if (!NextUtf8(utf8, i, c)) {
            c = '?';
            ++i;
        }
        if (lineStart) comment = c == ';';
        lineStart = c == '\n';
        if (utf16) {
            if (c >= 0x10000) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(c);
            }
        } else if (std::optional<unsigned char> byte = FromUnicode(encoding.codePage, c)) {
            out += static_cast<char>(*byte);
        } else if (comment) {
            out += '?';
        } else {
            EEncodingError e(what + ", line " + std::to_string(line) + ": the character " + CharacterCode(c) + " \"" +
                             Utf8Of(c) + "\" has no place in " + CodePageName(encoding.codePage));
            e.line = line;
            throw e;
        }
        if (c == '\n') ++line;
    }
    return out;
}

std::optional<std::string> CodePageToUtf8Exactly(std::string_view bytes, CodePage codePage) {
    for (unsigned char b : bytes)
        if (b >= 0x80 && ToUnicode(codePage, b) == kNoCharacter) return std::nullopt;
    return CodePageToUtf8(bytes, codePage);
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        if (NextUtf8(text, i, c)) {
            out.append(text.substr(from, i - from));
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

}  // namespace vsk::engine
