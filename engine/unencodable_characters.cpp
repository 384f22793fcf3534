/*
 * Turns the bytes of a language file into code page text and records the line and value of each
 * character the code page lacks. A byte-order mark picks the decoder; without one, a scan for
 * valid UTF-8 decides. Both decoders pass code points in file order to one writer, which holds the
 * text, the list and the line count. A broken sequence drops all that was gathered.
 */
#include "engine/unencodable_characters.h"

#include <cstdio>

#include "engine/code_page_utf8.h"
#include "engine/json_string.h"

namespace vsk::engine {
namespace {

class MarkingWriter {
public:
    MarkingWriter(CodePage codePage, TextEncoding encoding) { out_.text.codePage = codePage, out_.text.encoding = encoding; }

    void Put(char32_t c) {
        if (std::optional<unsigned char> byte = FromUnicode(out_.text.codePage, c)) {
            out_.text.text += static_cast<char>(*byte);
        } else {
            // A "?" may also stand in the source, so only the list tells a replaced character from
            // a real one.
            out_.text.text += '?';
            out_.unencodable.push_back({line_, c});
        }
        // CR, LF and CR LF each end one line: the LF of a pair is skipped because last_ is still
        // the CR. The count moves after the character is noted, so a line break belongs to the
        // line it ends.
        if (c == '\r' || (c == '\n' && last_ != '\r')) ++line_;
        last_ = c;
    }
    MarkedText Take() { return std::move(out_); }

private:
    MarkedText out_;
    int line_ = 1;
    char32_t last_ = 0;
};

std::optional<MarkedText> FromUtf8(std::string_view s, CodePage codePage, TextEncoding encoding) {
    MarkingWriter out(codePage, encoding);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8CharLength(s, i);
        if (n == 0) return std::nullopt;
        const unsigned char b0 = static_cast<unsigned char>(s[i]);
        // The lead byte gives 5, 4 or 3 bits and each further byte six: C5 B0 becomes 5 << 6 |
        // 0x30 = 0x170.
        char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.Put(c);
        i += n;
    }
    return out.Take();
}

std::optional<MarkedText> FromUtf16(std::string_view s, CodePage codePage, bool little) {
    MarkingWriter out(codePage, little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be);
    auto unit = [&](std::size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    // Must come before the loop, since unit() reads two bytes and would run past the end on an odd
    // length.
    if (s.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        char32_t c = unit(i);
        // The size test stands before unit(i + 2), so a high surrogate at the very end falls
        // through to the refusal below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 4 <= s.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        out.Put(c);
    }
    return out.Take();
}

bool IsUtf8BeyondAscii(std::string_view s) {
    bool beyond = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8CharLength(s, i);
        // One broken sequence rejects the whole file, even after valid multi-byte characters; the
        // caller then keeps it as code page bytes.
        if (n == 0) return false;
        beyond |= n > 1;
        i += n;
    }
    return beyond;
}

}  // namespace

std::optional<MarkedText> DecodeMarkingUnencodable(std::string_view bytes, CodePage codePage) {
    // Marks are tested first, so a marked file with a broken sequence yields nothing instead of
    // falling back to code page bytes.
    if (bytes.starts_with("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3), codePage, TextEncoding::Utf8WithBom);
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), codePage, true);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), codePage, false);
    if (IsUtf8BeyondAscii(bytes)) return FromUtf8(bytes, codePage, TextEncoding::Utf8);
    MarkedText plain;
    plain.text = LanguageText{std::string(bytes), TextEncoding::CodePageBytes, codePage};
    return plain;
}

std::string NameOfCharacter(char32_t c) {
    char code[16];
    // Four digits are a minimum, so 0x1F600 prints as U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string(code) + " \"" + Utf8Of(c) + "\"";
}

}  // namespace vsk::engine
