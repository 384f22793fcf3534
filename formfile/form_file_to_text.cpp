#include "formfile/form_file_to_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "formfile/float_text.h"
#include "formfile/resource_header.h"
#include "formfile/value_type.h"
#include "platform/errors.h"
#include "platform/large_buffer.h"

namespace vsk::formfile {
namespace {

// Characters of a string on one line of the text form.
constexpr std::size_t kLineChars = 64;
// Bytes of binary data on one line.
constexpr std::size_t kBinaryLineBytes = 32;

// Which bytes of a byte string stand inside quotes: all from the blank up,
// bytes 128-255 included, but not the apostrophe (always written #39).
struct AnsiPlain {
    bool table[256];
    constexpr AnsiPlain() : table() {
        for (int c = 0; c < 256; ++c) table[c] = c >= 32 && c != '\'';
    }
};
constexpr AnsiPlain kAnsiPlain;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A name as the text grammar reads it back: a letter or '_', then letters,
// digits and '_'; with `dotted`, several such joined by dots.
bool IsSymbol(std::string_view s, bool dotted) {
    bool atStart = true;
    for (char c : s) {
        if (atStart) {
            if (!IsLetter(c)) return false;
            atStart = false;
        } else if (c == '.' && dotted) {
            atStart = true;
        } else if (!IsLetter(c) && !IsDigit(c)) {
            return false;
        }
    }
    return !atStart;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// An identifier value that the text would give back as something else:
// True, False, nil and Null are read as those values, not as identifiers.
bool IsValueKeyword(std::string_view s) {
    return EqualsNoCase(s, "True") || EqualsNoCase(s, "False") || EqualsNoCase(s, "nil") || EqualsNoCase(s, "Null");
}

// A set element is a name or an integer.
bool IsSetElement(std::string_view s) {
    if (IsSymbol(s, false)) return true;
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!IsDigit(s[i])) return false;
    return true;
}

class Converter {
public:
    Converter(std::string_view data, std::int64_t base)
        : begin_(reinterpret_cast<const std::uint8_t*>(data.data())),
          p_(begin_),
          end_(begin_ + data.size()),
          base_(base) {
        // The text of binary data is twice as long as the data, of most other
        // values about as long; with room for indentation this is enough for
        // real forms, so the text is never moved while it grows (pages not
        // written are never touched). Deeply nested odd forms grow as needed.
        platform::ReserveLarge(out_, 3 * data.size() + 4096);
        indent_.assign(2 * (kMaxNesting + 4), ' ');
    }

    std::string Run() {
        if (Remaining() < sizeof kSignature) Fail("Stream read error", p_);
        if (std::memcmp(p_, kSignature, sizeof kSignature) != 0) Fail("Invalid stream format", p_);
        p_ += sizeof kSignature;
        Object(0);
        return std::move(out_);
    }

    // Bytes read by Run().
    std::size_t Consumed() const { return static_cast<std::size_t>(p_ - begin_); }

private:
    // ---- reading -------------------------------------------------------

    [[noreturn]] void Fail(const std::string& message, const std::uint8_t* at) const {
        EReadError e(message);
        e.offset = base_ + (at - begin_);
        throw e;
    }

    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }

    // Every read goes through here: running off the end is an error, and a
    // length or count is checked against the data left before it is used.
    void Need(std::uint64_t n) const {
        if (n > Remaining()) Fail("Stream read error", p_);
    }

    std::uint8_t Peek() const {
        Need(1);
        return *p_;
    }

    std::uint8_t Byte() {
        Need(1);
        return *p_++;
    }

    template <typename T>
    T Little() {
        Need(sizeof(T));
        std::uint64_t v = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | p_[i];
        p_ += sizeof(T);
        return static_cast<T>(v);
    }

    std::string_view Bytes(std::uint64_t n) {
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(n));
        p_ += n;
        return s;
    }

    std::string_view ShortString() { return Bytes(Byte()); }

    // Names stand in the text as they are: one that the text could not carry
    // (a line break, a blank, '=' ...) would come back as something else, so
    // it is refused here, before any file is changed.
    std::string_view Name(bool dotted, bool mayBeEmpty) {
        const std::uint8_t* at = p_;
        const std::string_view s = ShortString();
        if (!(s.empty() && mayBeEmpty) && !IsSymbol(s, dotted)) Fail("Invalid identifier", at);
        return s;
    }

    // A child position or collection index: an 8/16/32-bit integer value.
    std::int32_t IntegerValue() {
        const std::uint8_t* at = p_;
        switch (static_cast<ValueType>(Byte())) {
            case ValueType::Int8: return Little<std::int8_t>();
            case ValueType::Int16: return Little<std::int16_t>();
            case ValueType::Int32: return Little<std::int32_t>();
            default: Fail("Invalid property value", at);
        }
    }

    void Enter(const std::uint8_t* at) {
        if (++depth_ > kMaxNesting)
            Fail("Objects and values nested deeper than " + std::to_string(kMaxNesting) + " levels", at);
    }
    void Leave() { --depth_; }

    // ---- writing -------------------------------------------------------

    void Put(char c) { out_.push_back(c); }
    void Put(std::string_view s) { out_.append(s); }
    void NewLine() { out_.append("\r\n", 2); }
    // A collection indents its items' properties two levels deeper, so the
    // level can reach twice the nesting bound: the blanks grow as needed.
    void Indent(int level) {
        const auto blanks = static_cast<std::size_t>(2 * level);
        if (blanks > indent_.size()) indent_.resize(blanks, ' ');
        out_.append(indent_.data(), blanks);
    }

    template <typename Int>
    void PutInt(Int v) {
        char buffer[24];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        out_.append(buffer, r.ptr);
    }

    // ---- the form ------------------------------------------------------

    void Object(int level) {
        Enter(p_);
        std::uint8_t flags = 0;
        bool hasPosition = false;
        std::int32_t position = 0;
        if ((Peek() & 0xF0) == 0xF0) {
            flags = Byte() & 0x0F;
            if (flags & kFlagChildPos) {
                // The text has no negative position ("[-1]" reads as none),
                // and the class library never writes one.
                const std::uint8_t* at = p_;
                position = IntegerValue();
                if (position < 0) Fail("Invalid property value", at);
                hasPosition = true;
            }
        }
        const std::string_view className = Name(false, false);
        const std::string_view name = Name(false, true);

        Indent(level);
        // Both flags set: the text can say only one, and inherited matters more.
        Put((flags & kFlagInherited) ? "inherited " : (flags & kFlagInline) ? "inline " : "object ");
        if (!name.empty()) {
            Put(name);
            Put(": ");
        }
        Put(className);
        if (hasPosition) {
            Put(" [");
            PutInt(position);
            Put(']');
        }
        NewLine();

        objectName_ = name;
        while (Peek() != 0) Property(level + 1);
        ++p_;
        while (Peek() != 0) Object(level + 1);
        ++p_;
        Indent(level);
        Put("end");
        NewLine();
        Leave();
    }

    void Property(int level) {
        propertyName_ = Name(true, false);
        Indent(level);
        Put(propertyName_);
        Put(" = ");
        Value(level);
        NewLine();
    }

    // A value whose text begins on a line at `level`.
    void Value(int level) {
        const std::uint8_t* at = p_;
        const std::uint8_t type = Byte();
        switch (static_cast<ValueType>(type)) {
            case ValueType::Null: Put("Null"); break;
            case ValueType::List: List(level, at); break;
            case ValueType::Int8: PutInt(Little<std::int8_t>()); break;
            case ValueType::Int16: PutInt(Little<std::int16_t>()); break;
            case ValueType::Int32: PutInt(Little<std::int32_t>()); break;
            case ValueType::Int64: PutInt(Little<std::int64_t>()); break;
            case ValueType::Extended: {
                ExtendedBytes bytes;
                Need(bytes.size());
                std::memcpy(bytes.data(), p_, bytes.size());
                p_ += bytes.size();
                Put(ExtendedText(bytes));
                break;
            }
            case ValueType::Single: Put(SingleText(Little<std::uint32_t>())); break;
            case ValueType::Currency: Put(CurrencyText(Little<std::int64_t>())); break;
            case ValueType::Date: Put(DateText(Little<std::uint64_t>())); break;
            case ValueType::Double: Put(DoubleText(Little<std::uint64_t>())); break;
            case ValueType::String: AnsiString(ShortString(), level); break;
            case ValueType::LString: AnsiString(Bytes(Little<std::uint32_t>()), level); break;
            case ValueType::WString: {
                const std::uint64_t count = Little<std::uint32_t>();
                const std::string_view bytes = Bytes(2 * count);
                wide_.resize(count);
                for (std::size_t i = 0; i < count; ++i)
                    wide_[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                     (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
                WideString(level);
                break;
            }
            case ValueType::UTF8String: {
                const std::string_view bytes = Bytes(Little<std::uint32_t>());
                if (!DecodeUtf8(bytes)) Fail(ErrorReading("Invalid UTF-8 string"), at);
                WideString(level);
                break;
            }
            case ValueType::Ident: {
                const std::string_view ident = Name(true, false);
                if (IsValueKeyword(ident)) Fail("Invalid identifier", at + 1);
                Put(ident);
                break;
            }
            case ValueType::False: Put("False"); break;
            case ValueType::True: Put("True"); break;
            case ValueType::Nil: Put("nil"); break;
            case ValueType::Binary: Binary(Bytes(Little<std::uint32_t>()), level); break;
            case ValueType::Set: Set(); break;
            case ValueType::Collection: Collection(level, at); break;
            default: Fail(ErrorReading(std::to_string(type)), at);
        }
    }

    std::string ErrorReading(const std::string& what) const {
        std::string m = "Error reading ";
        m.append(objectName_);
        m += '.';
        m.append(propertyName_);
        m += ": ";
        return m + what;
    }

    void List(int level, const std::uint8_t* at) {
        Enter(at);
        Put('(');
        while (Peek() != 0) {
            NewLine();
            Indent(level + 1);
            Value(level + 1);
        }
        ++p_;
        Put(')');
        Leave();
    }

    void Collection(int level, const std::uint8_t* at) {
        Enter(at);
        Put('<');
        while (Peek() != 0) {
            NewLine();
            Indent(level + 1);
            Put("item");
            const auto next = static_cast<ValueType>(Peek());
            if (next == ValueType::Int8 || next == ValueType::Int16 || next == ValueType::Int32) {
                Put(" [");
                PutInt(IntegerValue());
                Put(']');
            }
            if (Peek() != static_cast<std::uint8_t>(ValueType::List)) Fail("Invalid property value", p_);
            ++p_;
            NewLine();
            while (Peek() != 0) Property(level + 2);
            ++p_;
            Indent(level + 1);
            Put("end");
        }
        ++p_;
        Put('>');
        Leave();
    }

    void Set() {
        Put('[');
        bool first = true;
        for (;;) {
            const std::uint8_t* at = p_;
            const std::string_view element = ShortString();
            if (element.empty()) break;
            if (!IsSetElement(element)) Fail("Invalid identifier", at);
            if (!first) Put(", ");
            Put(element);
            first = false;
        }
        Put(']');
    }

    struct HexPairs {
        char pair[256][2];
        constexpr HexPairs() : pair() {
            constexpr char hex[] = "0123456789ABCDEF";
            for (int b = 0; b < 256; ++b) {
                pair[b][0] = hex[b >> 4];
                pair[b][1] = hex[b & 15];
            }
        }
    };

    void Binary(std::string_view data, int level) {
        static constexpr HexPairs kHex;
        Put('{');
        char line[2 * kBinaryLineBytes];
        const bool ownLines = data.size() >= kBinaryLineBytes;
        for (std::size_t i = 0; i < data.size(); i += kBinaryLineBytes) {
            const std::size_t n = std::min(kBinaryLineBytes, data.size() - i);
            for (std::size_t j = 0; j < n; ++j) {
                std::memcpy(line + 2 * j, kHex.pair[static_cast<std::uint8_t>(data[i + j])], 2);
            }
            if (ownLines) {
                NewLine();
                Indent(level + 1);
            }
            out_.append(line, 2 * n);
        }
        Put('}');
    }

    // Quoted runs and #codes, cut into lines of 64 characters (a #code counts
    // as one) when longer than 64; then the value starts on a line of its own
    // one level deeper than the line it belongs to.
    template <typename Chars, typename IsPlain>
    void StringText(const Chars& chars, std::size_t length, int level, IsPlain plain) {
        if (length == 0) {
            Put("''");
            return;
        }
        if (length > kLineChars) {
            NewLine();
            Indent(level + 1);
        }
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < length) {
            if (plain(chars[i])) {
                const std::size_t limit = std::min(length, lineStart + kLineChars);
                std::size_t j = i + 1;
                while (j < limit && plain(chars[j])) ++j;
                Put('\'');
                if constexpr (sizeof(chars[0]) == 1) {
                    out_.append(reinterpret_cast<const char*>(&chars[i]), j - i);
                } else {
                    for (std::size_t k = i; k < j; ++k) out_.push_back(static_cast<char>(chars[k]));
                }
                Put('\'');
                i = j;
            } else {
                Put('#');
                PutInt(static_cast<unsigned>(chars[i]));
                ++i;
            }
            if (i - lineStart == kLineChars && i < length) {
                Put(" +");
                NewLine();
                Indent(level + 1);
                lineStart = i;
            }
        }
    }

    void AnsiString(std::string_view s, int level) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
        StringText(bytes, s.size(), level, [](std::uint8_t c) { return kAnsiPlain.table[c]; });
    }

    // `wide_` holds the UTF-16 code units; those above 127 become #codes.
    void WideString(int level) {
        StringText(wide_, wide_.size(), level, [](char16_t c) { return c >= 32 && c <= 127 && c != '\''; });
    }

    // Into `wide_`. Accepts what the class library writes: every UTF-16 code
    // unit in its shortest form (surrogates too, each in three bytes), and
    // four-byte forms as surrogate pairs. Anything else (stray continuation
    // bytes, overlong forms, cut sequences) is refused, because no text could
    // bring those bytes back.
    bool DecodeUtf8(std::string_view s) {
        wide_.clear();
        const auto* b = reinterpret_cast<const std::uint8_t*>(s.data());
        const std::size_t n = s.size();
        auto continuation = [&](std::size_t i) { return i < n && (b[i] & 0xC0) == 0x80; };
        for (std::size_t i = 0; i < n;) {
            const std::uint8_t c = b[i];
            if (c < 0x80) {
                wide_.push_back(c);
                ++i;
            } else if (c >= 0xC2 && c <= 0xDF) {
                if (!continuation(i + 1)) return false;
                wide_.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F)));
                i += 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                if (!continuation(i + 1) || !continuation(i + 2)) return false;
                const unsigned cp = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
                if (cp < 0x800) return false;
                wide_.push_back(static_cast<char16_t>(cp));
                i += 3;
            } else if (c >= 0xF0 && c <= 0xF4) {
                if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) return false;
                const unsigned cp = ((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) |
                                    (b[i + 3] & 0x3F);
                if (cp < 0x10000 || cp > 0x10FFFF) return false;
                wide_.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                wide_.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
                i += 4;
            } else {
                return false;
            }
        }
        return true;
    }

    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::int64_t base_;
    std::string out_;
    std::string indent_;
    std::u16string wide_;
    std::string_view objectName_;
    std::string_view propertyName_;
    int depth_ = -1;  // the root object is at depth 0
};

}  // namespace

std::string ObjectBinaryToText(std::string_view binary) { return Converter(binary, 0).Run(); }

std::string FormFileToText(std::string_view formFile) {
    std::size_t resourceEnd = 0;
    return FormFileToText(formFile, resourceEnd);
}

std::string FormFileToText(std::string_view formFile, std::size_t& resourceEnd) {
    const std::size_t header = SkipResourceHeader(formFile);
    Converter converter(formFile.substr(header), static_cast<std::int64_t>(header));
    std::string text = converter.Run();
    resourceEnd = header + converter.Consumed();
    return text;
}

}  // namespace vsk::formfile
