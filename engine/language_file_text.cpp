#include "engine/language_file_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace vsk::engine {
namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One character of strict UTF-8 at `i` (no overlong forms, no surrogates,
// nothing above U+10FFFF); false, `i` unmoved, when there is none.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& c) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    }
    std::size_t n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, min = 0x80, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, min = 0x800, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, c = b0 & 0x07;
    } else {
        return false;
    }
    if (s.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) return false;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
    return true;
}

// True when all of `s` is UTF-8 and some of it is more than ASCII: a file
// of code page bytes with letters beyond ASCII is next to never valid UTF-8.
bool IsEvidentUtf8(std::string_view s) {
    bool multiByte = false;
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        // Runs of ASCII, which is most of any language file, eight bytes at a time.
        std::uint64_t word;
        if (s.size() - i >= 8 && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(s[i]) >= 0x80) multiByte = true;
        if (!NextUtf8(s, i, c)) return false;
    }
    return multiByte;
}

std::string AsUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Puts characters into the code page and counts lines as the language file's
// reader does (CR, LF, or CR LF end a line), so that a failure names the line
// a translator sees in the editor.
class CodePageWriter {
public:
    // `capacity`: the most bytes the text can take, so that it never grows step by step.
    CodePageWriter(CodePage codePage, TextEncoding encoding, const std::string& fileName, std::size_t capacity)
        : codePage_(codePage), encoding_(encoding), fileName_(fileName) {
        text_.reserve(capacity);
    }

    void Put(char32_t c) {
        const std::optional<unsigned char> byte = FromUnicode(codePage_, c);
        if (!byte) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            // The character itself in UTF-8, as the message goes to a
            // terminal or a window and the code page has no byte for it.
            Fail(std::string("the character ") + code + " \"" + AsUtf8(c) + "\" has no place in " +
                 CodePageName(codePage_));
        }
        text_ += static_cast<char>(*byte);
        if (c == '\r') {
            ++line_;
        } else if (c == '\n') {
            if (last_ != '\r') ++line_;
        }
        last_ = c;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        EEncodingError e("Language file " + fileName_ + ", line " + std::to_string(line_) + ": " + what);
        e.file = fileName_;
        e.line = line_;
        throw e;
    }

    LanguageText Take() { return LanguageText{std::move(text_), encoding_, codePage_}; }

private:
    CodePage codePage_;
    TextEncoding encoding_;
    const std::string& fileName_;
    std::string text_;
    int line_ = 1;
    char32_t last_ = 0;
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

LanguageText FromUtf8(std::string_view s, CodePage codePage, TextEncoding encoding, const std::string& fileName) {
    CodePageWriter out(codePage, encoding, fileName, s.size());
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        if (!NextUtf8(s, i, c)) out.Fail("bytes that are not UTF-8: " + HexBytes(s, i, 4));
        out.Put(c);
    }
    return out.Take();
}

LanguageText FromUtf16(std::string_view s, CodePage codePage, TextEncoding encoding, const std::string& fileName) {
    CodePageWriter out(codePage, encoding, fileName, s.size() / 2);
    const bool little = encoding == TextEncoding::Utf16Le;
    auto unit = [&](std::size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    for (std::size_t i = 0; i < s.size();) {
        if (s.size() - i < 2) out.Fail("the file ends in the middle of a UTF-16 character");
        char32_t c = unit(i);
        i += 2;
        if (c >= 0xD800 && c <= 0xDBFF && s.size() - i >= 2 && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(c));
            out.Fail(std::string("a UTF-16 surrogate without its partner: ") + code);
        }
        out.Put(c);
    }
    return out.Take();
}

}  // namespace

std::string DescribeReading(TextEncoding encoding, CodePage codePage) {
    const std::string into = ", converted to " + CodePageName(codePage);
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8" + into;
    case TextEncoding::Utf8WithBom: return "UTF-8 with byte-order mark" + into;
    case TextEncoding::Utf16Le: return "UTF-16 LE with byte-order mark" + into;
    case TextEncoding::Utf16Be: return "UTF-16 BE with byte-order mark" + into;
    case TextEncoding::CodePageBytes: break;
    }
    return CodePageName(codePage) + " bytes";
}

LanguageText DecodeLanguageText(std::string_view bytes, CodePage codePage, const std::string& fileName) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return FromUtf8(bytes.substr(3), codePage, TextEncoding::Utf8WithBom, fileName);
    if (bytes.starts_with("\xFF\xFE"))
        return FromUtf16(bytes.substr(2), codePage, TextEncoding::Utf16Le, fileName);
    if (bytes.starts_with("\xFE\xFF"))
        return FromUtf16(bytes.substr(2), codePage, TextEncoding::Utf16Be, fileName);
    if (IsEvidentUtf8(bytes)) return FromUtf8(bytes, codePage, TextEncoding::Utf8, fileName);
    return LanguageText{std::string(bytes), TextEncoding::CodePageBytes, codePage};
}

LanguageText TakeLanguageText(std::string&& bytes, CodePage codePage, const std::string& fileName) {
    const std::string_view view(bytes);
    if (view.starts_with("\xEF\xBB\xBF") || view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF") ||
        IsEvidentUtf8(view))
        return DecodeLanguageText(view, codePage, fileName);
    return LanguageText{std::move(bytes), TextEncoding::CodePageBytes, codePage};
}

}  // namespace vsk::engine
