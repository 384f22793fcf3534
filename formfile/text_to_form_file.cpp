/*
 * Compiles the text of a form into its binary form in a single pass, with or without the resource
 * header. A tokenizer holds one current token, and recursive parsing methods append each construct
 * to one output string as soon as they recognize it. No tree is built, so whatever is known only
 * later, such as the form's size or the length of a hex block, is first written as zero and
 * patched afterwards. Strings gather in a separate buffer, because their type byte depends on the
 * whole value. The first error ends the run with an exception that carries a line and a byte
 * offset.
 */
#include "formfile/text_to_form_file.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "formfile/decimal_to_extended.h"
#include "formfile/resource_header.h"
#include "formfile/value_type.h"
#include "platform/errors.h"
#include "platform/large_buffer.h"

namespace vsk::formfile {

namespace {

// Char stands for a single byte that starts no other token; the parser tells such tokens apart by
// looking at the byte itself.
enum class Token { Eof, Symbol, String, Integer, Float, Char };

constexpr std::size_t kShortStringMax = 255;
// Equals 240: a length byte from here on would look like the flags prefix that may precede a class
// name.
constexpr std::size_t kPrefixMark = 0xF0;

// Byte classes of the tokenizer, looked up once per byte.
enum : std::uint8_t {
    kBlank = 1,       // 1..32: white space between tokens
    kSymbolStart = 2, // A-Z a-z _
    kSymbolPart = 4,  // A-Z a-z _ 0-9
    kDigit = 8,
    kFloatPart = 16,  // 0-9 . e E + -
    kHex = 32,
    kRunStop = 64,    // ' CR LF: where a quoted run stops
};

// Built at compile time. A byte that is no hex digit has hex -1, so or-ing two entries gives a
// negative number as soon as one of them is invalid. Bytes above 127 carry no flag at all: outside
// quotes each becomes a Char token, inside quotes they are copied as they are.
struct CharTable {
    std::uint8_t flags[256] = {};
    std::int8_t hex[256] = {};
    constexpr CharTable() {
        for (int c = 1; c <= 32; ++c) flags[c] |= kBlank;
        for (int c = 0; c < 256; ++c) hex[c] = -1;
        for (int c = 'A'; c <= 'Z'; ++c) flags[c] |= kSymbolStart | kSymbolPart;
        for (int c = 'a'; c <= 'z'; ++c) flags[c] |= kSymbolStart | kSymbolPart;
        flags[static_cast<int>('_')] |= kSymbolStart | kSymbolPart;
        for (int c = '0'; c <= '9'; ++c) {
            flags[c] |= kSymbolPart | kDigit | kFloatPart | kHex;
            hex[c] = static_cast<std::int8_t>(c - '0');
        }
        for (char c : {'.', 'e', 'E', '+', '-'}) flags[static_cast<std::uint8_t>(c)] |= kFloatPart;
        for (char c : {'\'', '\r', '\n'}) flags[static_cast<std::uint8_t>(c)] |= kRunStop;
        for (int c = 0; c < 6; ++c) {
            flags['A' + c] |= kHex;
            flags['a' + c] |= kHex;
            hex['A' + c] = static_cast<std::int8_t>(10 + c);
            hex['a' + c] = static_cast<std::int8_t>(10 + c);
        }
    }
};

constexpr CharTable kChars;

// The cast matters: a plain char may be signed, and a byte above 127 would then index in front of
// the table.
inline std::uint8_t Flags(char c) { return kChars.flags[static_cast<std::uint8_t>(c)]; }

// Folds only a-z, independent of the locale, so End, END and end are the same keyword while bytes
// above 127 must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Each parsing method expects the first token of its construct to be current and leaves the token
// after the construct current. Two cases differ: ParseBinary stops right behind the brace without
// reading a token, and the root object stays on its END. A parser serves one run, since Run moves
// the output away.
class Parser {
public:
    Parser(std::string_view text, bool withHeader) : withHeader_(withHeader) {
        // A zero byte ends the text.
        std::size_t zero = text.find('\0');
        if (zero != std::string_view::npos) text = text.substr(0, zero);
        // Tokens are pointers into the caller's text, not copies, so that text has to stay alive
        // until Run has returned.
        begin_ = text.data();
        p_ = begin_;
        end_ = begin_ + text.size();
        platform::ReserveLarge(out_, text.size() + 64);
    }

    // The first NextToken is needed because ParseObject looks at the current token at once.
    std::string Run() {
        NextToken();
        ParseObject(0);
        if (withHeader_) {
            // The size field: the binary form follows the header.
            std::size_t size = out_.size() - headerSize_;
            // The header was written with size 0 before the form's length was known. Its last four
            // bytes are the size field, so with a 12-byte header bytes 8 to 11 are overwritten,
            // lowest byte first.
            if (size > 0xFFFFFFFFu) FailAt("Form too large for a form file", tokenLine_, tokenOffset());
            for (int i = 0; i < 4; ++i)
                out_[headerSize_ - 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
        return std::move(out_);
    }

private:
    // ---- failures ------------------------------------------------------

    [[noreturn]] void FailAt(const std::string& reason, std::int64_t line, std::int64_t offset) {
        EParserError e(reason, static_cast<int>(line > INT_MAX ? INT_MAX : line));
        e.offset = offset;
        throw e;
    }
    // Fail blames the start of the current token, FailHere the tokenizer's position p_. Code that
    // scans with a local pointer must therefore store it in p_ before it calls FailHere.
    [[noreturn]] void Fail(const std::string& reason) { FailAt(reason, tokenLine_, tokenOffset()); }
    [[noreturn]] void FailHere(const std::string& reason) { FailAt(reason, line_, p_ - begin_); }
    [[noreturn]] void FailConvert(const std::string& message) {
        EConvertError e(message);
        e.line = static_cast<int>(tokenLine_ > INT_MAX ? INT_MAX : tokenLine_);
        e.offset = tokenOffset();
        throw e;
    }
    std::int64_t tokenOffset() const { return tokenBegin_ - begin_; }

    // Only tests the current token; the caller moves past it with NextToken.
    void Expect(char c) {
        if (token_ != Token::Char || *tokenBegin_ != c) Fail(std::string("''") + c + "'' expected");
    }
    // The kind is tested first because at the end of the text tokenBegin_ equals end_ and must not
    // be read.
    bool IsChar(char c) const { return token_ == Token::Char && *tokenBegin_ == c; }
    bool IsSymbol(std::string_view keyword) const {
        return token_ == Token::Symbol && SameTextAscii(TokenText(), keyword);
    }
    std::string_view TokenText() const {
        return {tokenBegin_, static_cast<std::size_t>(tokenEnd_ - tokenBegin_)};
    }
    // Objects, lists and collections recurse and share one count, which bounds the use of the call
    // stack. A collection in the root object is at level 1, and a list inside one of its items at
    // level 2.
    void CheckNesting(int depth) {
        if (depth > kMaxNesting)
            Fail("Objects and values nested deeper than " + std::to_string(kMaxNesting) + " levels");
    }

    // ---- tokenizer -----------------------------------------------------

    void NextToken() {
        // Line breaks are counted here while blanks are skipped, and tokenLine_ is taken after
        // that, so an error names the line where the token begins and not the one where the
        // previous token ended.
        const char* p = p_;
        while (p < end_ && (Flags(*p) & kBlank)) {
            if (*p == '\n') ++line_;
            ++p;
        }
        tokenBegin_ = p;
        tokenLine_ = line_;
        if (p == end_) {
            p_ = tokenEnd_ = p;
            token_ = Token::Eof;
            return;
        }
        const char c = *p;
        const std::uint8_t f = Flags(c);
        if (f & kSymbolStart) {
            ++p;
            while (p < end_ && (Flags(*p) & kSymbolPart)) ++p;
            token_ = Token::Symbol;
        } else if (c == '\'' || c == '#') {
            // ReadString works on p_ itself, so p_ has to be set before the call and gives the
            // token's end after it.
            p_ = p;
            ReadString();
            tokenEnd_ = p_;
            token_ = Token::String;
            return;
        } else if (c == '$') {
            // A lone '$' also becomes an Integer token; TokenInt refuses it later, as it does a
            // lone '-'.
            ++p;
            while (p < end_ && (Flags(*p) & kHex)) ++p;
            token_ = Token::Integer;
        } else if (c == '-' || (f & kDigit)) {
            ++p;
            while (p < end_ && (Flags(*p) & kDigit)) ++p;
            token_ = Token::Integer;
            // Digits alone stay an Integer; one more byte of the float class makes a Float. Since
            // '-' belongs to that class, the raw form 0-32767-5 arrives as one token. Whether the
            // characters make a proper number is left to the conversion.
            while (p < end_ && (Flags(*p) & kFloatPart)) {
                ++p;
                token_ = Token::Float;
            }
            // Cleared for each number, or the suffix of an earlier one would decide the type of
            // this one.
            floatType_ = 0;
            if (p < end_) {
                char s = *p;
                if (s == 's' || s == 'S' || s == 'c' || s == 'C' || s == 'd' || s == 'D') {
                    // Setting bit 0x20 lowers the letter, 'S' (0x53) to 's' (0x73). A suffix turns
                    // even plain digits into a Float: 15000c is a currency, 15000 an integer. The
                    // token ends before the suffix while reading goes on behind it.
                    floatType_ = static_cast<char>(s | 0x20);
                    token_ = Token::Float;
                    tokenEnd_ = p;  // the number without its suffix
                    p_ = p + 1;
                    return;
                }
            }
        } else {
            ++p;
            token_ = Token::Char;
        }
        tokenEnd_ = p_ = p;
    }

    // One string token: quoted runs and #codes side by side. Appends to the
    // value being built (`appending_`) or starts a new one.
    void ReadString() {
        // A piece after '+' is added to what is there, including the choice between bytes and
        // UTF-16; any other string starts empty and as bytes.
        if (!appending_) {
            bytes_.clear();
            units_.clear();
            wide_ = false;
        }
        const char* p = p_;
        // Runs and codes may alternate without blanks: 'a'#13#10'b' is one token with the four
        // bytes a, 13, 10, b.
        while (p < end_) {
            if (*p == '#') {
                const char* hash = p;
                ++p;
                // A code is one UTF-16 unit. The class library takes a larger
                // one modulo 65536: another character than the one written,
                // in a value made Unicode all the same, which the converters
                // would then bring back as a byte string. Refused instead.
                std::uint32_t code = 0;
                while (p < end_ && (Flags(*p) & kDigit)) {
                    code = code * 10 + static_cast<std::uint32_t>(*p - '0');
                    ++p;
                    // Tested after each digit, so code is at most 65535 * 10 + 9 and cannot
                    // overflow its 32 bits, however many digits follow.
                    if (code > 0xFFFF) {
                        while (p < end_ && (Flags(*p) & kDigit) && p - hash < 24) ++p;
                        const std::string written(hash, p);
                        const bool cut = p < end_ && (Flags(*p) & kDigit);
                        // Back to the '#', so that the reported offset is where the code begins
                        // and not where it became too large.
                        p_ = hash;
                        FailHere("Character code " + written + (cut ? "..." : "") + " is above 65535");
                    }
                }
                // A code up to 127 leaves the value as bytes. 'A'#1046 widens at the code: the A
                // moves over as unit 0x0041 and 0x0416 follows it.
                if (code > 127 && !wide_) Widen();
                if (wide_)
                    units_.push_back(static_cast<char16_t>(code));
                else
                    bytes_ += static_cast<char>(code);
            } else if (*p == '\'') {
                ++p;
                for (;;) {
                    const char* run = p;
                    while (p < end_ && !(Flags(*p) & kRunStop)) ++p;
                    Append(run, p);
                    // A quoted run cannot cross a line break: reaching CR, LF or the end of the
                    // text before the closing apostrophe is an error.
                    if (p == end_ || *p != '\'') {
                        p_ = p;
                        FailHere("Invalid string constant");
                    }
                    ++p;
                    // An apostrophe directly behind the closing one continues the string: 'don''t'
                    // appends don, then one apostrophe, then t. With any other byte there the
                    // quoted run is over.
                    if (p < end_ && *p == '\'') {
                        Append(p, p + 1);  // '' stands for one apostrophe
                        ++p;
                        continue;
                    }
                    break;
                }
            } else {
                break;
            }
        }
        p_ = p;
    }

    // In a value already widened each source byte becomes the unit with the same number, 0xE9 to
    // U+00E9, just as Widen treats the bytes before it. No code page is involved.
    void Append(const char* b, const char* e) {
        if (!wide_) {
            bytes_.append(b, e);
        } else {
            for (; b < e; ++b) units_.push_back(static_cast<std::uint8_t>(*b));
        }
    }

    // The value holds a code above 127: it becomes Unicode, and the bytes so
    // far stand for U+0000..U+00FF.
    void Widen() {
        wide_ = true;
        units_.reserve(bytes_.size() + 16);
        for (char b : bytes_) units_.push_back(static_cast<std::uint8_t>(b));
        // From here on the value lives in units_ alone; PutStringValue looks at just one of the
        // two buffers, chosen by wide_.
        bytes_.clear();
    }

    // `Null` as a whole value (not the start of a dotted name such as Null.x).
    bool IsNullSymbol() const {
        return SameTextAscii(TokenText(), "NULL") && !(tokenEnd_ < end_ && *tokenEnd_ == '.');
    }

    // Looks ahead without moving p_ or counting lines; the next NextToken passes the same blanks
    // again and counts their line breaks then.
    bool NextCharIs(char c) const {
        const char* p = p_;
        while (p < end_ && (Flags(*p) & kBlank)) ++p;
        return p < end_ && *p == c;
    }

    // Extends the current symbol token by ".name" parts written without blanks.
    void ExtendDottedName() {
        // The tokenizer ends a symbol at the dot, so this runs on the raw bytes behind the token
        // and moves its end. Form1.Image1 becomes one token of 12 characters, which TokenText then
        // returns whole.
        const char* p = tokenEnd_;
        while (p < end_ && *p == '.') {
            ++p;
            if (p == end_ || !(Flags(*p) & kSymbolStart)) {
                p_ = p;
                FailHere("Identifier expected");
            }
            while (p < end_ && (Flags(*p) & kSymbolPart)) ++p;
        }
        tokenEnd_ = p_ = p;
    }

    // ---- numbers -------------------------------------------------------

    std::int64_t TokenInt() {
        std::string_view t = TokenText();
        std::uint64_t v = 0;
        bool ok = false;
        if (!t.empty() && t[0] == '$') {
            ok = t.size() > 1;
            for (std::size_t i = 1; ok && i < t.size(); ++i) {
                // Tested before the shift: with v at most INT64_MAX / 16 the next digit still
                // fits. Hexadecimal numbers are taken as positive, so $FFFFFFFF is 4294967295 and
                // not -1.
                if (v > (std::uint64_t{INT64_MAX} >> 4)) ok = false;
                v = (v << 4) | static_cast<std::uint64_t>(kChars.hex[static_cast<std::uint8_t>(t[i])]);
            }
            if (ok && v > std::uint64_t{INT64_MAX}) ok = false;
            if (ok) return static_cast<std::int64_t>(v);
        } else {
            bool negative = !t.empty() && t[0] == '-';
            std::size_t i = negative ? 1 : 0;
            ok = i < t.size();
            // The negative side reaches one further, to 9223372036854775808, the magnitude of
            // INT64_MIN.
            const std::uint64_t limit = negative ? std::uint64_t{INT64_MAX} + 1 : std::uint64_t{INT64_MAX};
            for (; ok && i < t.size(); ++i) {
                auto d = static_cast<std::uint64_t>(t[i] - '0');
                // Asks whether v * 10 + d would pass the limit without computing it. With v =
                // 922337203685477580 and the positive limit, a 7 gives (limit - 7) / 10 = v and is
                // accepted; an 8 gives one less than v and is refused.
                if (v > (limit - d) / 10) ok = false;
                v = v * 10 + d;
            }
            // Negated as an unsigned number, because negating the magnitude of INT64_MIN as a
            // signed one would overflow.
            if (ok) return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
        }
        FailConvert("'" + std::string(t) + "' is not a valid integer value");
    }

    // Works on the token without its suffix, in the full precision of long double. PutFloat
    // narrows the result afterwards and checks the range of the smaller type.
    long double TokenFloat() {
        long double v = 0;
        switch (DecimalToExtended(TokenText(), &v)) {
            case DecimalStatus::Ok:
                return v;
            case DecimalStatus::Overflow:
                // Beyond the largest extended: read as infinity, the way the
                // writer spells infinities ("1E5000").
                return TokenText().front() == '-' ? -std::numeric_limits<long double>::infinity()
                                                  : std::numeric_limits<long double>::infinity();
            case DecimalStatus::Malformed:
                break;
        }
        FailConvert("'" + std::string(TokenText()) + "' is not a valid floating point value");
    }

    [[noreturn]] void FailRange(const char* type) {
        FailConvert("'" + std::string(TokenText()) + "' is out of the range of a " + type + " value");
    }

    // ---- output --------------------------------------------------------

    void Put(ValueType t) { out_ += static_cast<char>(t); }
    void PutByte(std::uint8_t b) { out_ += static_cast<char>(b); }
    template <typename T>
    void PutLE(T v) {
        char buf[sizeof(T)];
        std::memcpy(buf, &v, sizeof(T));  // the targets are little-endian
        out_.append(buf, sizeof(T));
    }
    void PutDword(std::size_t n) {
        if (n > 0xFFFFFFFFu) Fail("Value too large for a form file");
        PutLE(static_cast<std::uint32_t>(n));
    }

    // Names are short strings. `line` and `offset`: where the name began.
    void CheckShortString(std::string_view s, std::int64_t line, std::int64_t offset) {
        // The length is stored in one byte, so a longer name would be written with a wrong length
        // and shift everything after it.
        if (s.size() > kShortStringMax)
            FailAt("Name '" + std::string(s.substr(0, 32)) + "...' is longer than 255 characters", line, offset);
    }
    void CheckShortString(std::string_view s) { CheckShortString(s, tokenLine_, tokenOffset()); }

    void PutShortString(std::string_view s) {
        CheckShortString(s);
        PutByte(static_cast<std::uint8_t>(s.size()));
        out_.append(s);
    }

    // Takes the narrowest signed type that holds the value: 127 is an Int8, while 200 needs an
    // Int16 and is stored as the bytes C8 00.
    void PutInteger(std::int64_t v) {
        if (v >= INT8_MIN && v <= INT8_MAX) {
            Put(ValueType::Int8);
            PutLE(static_cast<std::int8_t>(v));
        } else if (v >= INT16_MIN && v <= INT16_MAX) {
            Put(ValueType::Int16);
            PutLE(static_cast<std::int16_t>(v));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            Put(ValueType::Int32);
            PutLE(static_cast<std::int32_t>(v));
        } else {
            Put(ValueType::Int64);
            PutLE(v);
        }
    }

    // A child position or collection index: readers take only 8/16/32 bits.
    void PutSmallInteger(std::int64_t v, const char* what) {
        // Without this test PutInteger would pick Int64 for a larger number.
        if (v < INT32_MIN || v > INT32_MAX) FailRange(what);
        PutInteger(v);
    }

    void PutStringValue() {
        if (!wide_) {
            // Up to 255 bytes the length is one byte; from 256 on it is a dword under another
            // type.
            if (bytes_.size() <= kShortStringMax) {
                Put(ValueType::String);
                PutByte(static_cast<std::uint8_t>(bytes_.size()));
            } else {
                Put(ValueType::LString);
                PutDword(bytes_.size());
            }
            out_.append(bytes_);
            return;
        }
        // UTF-8 when that is shorter than UTF-16, else UTF-16. A surrogate
        // pair makes one 4-byte sequence; a lone surrogate has no UTF-8 form
        // at all, so a value holding one stays UTF-16.
        const std::size_t n = units_.size();
        // The first pass only counts, because type and length precede the bytes. A lone surrogate
        // adds nothing to the count, which is not used in that case.
        std::size_t utf8 = 0;
        bool loneSurrogate = false;
        for (std::size_t i = 0; i < n; ++i) {
            char16_t u = units_[i];
            if (u < 0x80) utf8 += 1;
            else if (u < 0x800) utf8 += 2;
            else if (u < 0xD800 || u > 0xDFFF) utf8 += 3;
            else if (u <= 0xDBFF && i + 1 < n && units_[i + 1] >= 0xDC00 && units_[i + 1] <= 0xDFFF) {
                utf8 += 4;
                ++i;
            } else loneSurrogate = true;
        }
        // A tie goes to UTF-16. 'A'#1046 takes 1 + 2 = 3 bytes against 4 and becomes UTF-8; #1046
        // alone takes 2 against 2 and #8364 takes 3 against 2, so both stay UTF-16.
        if (!loneSurrogate && utf8 < 2 * n) {
            Put(ValueType::UTF8String);
            PutDword(utf8);
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t c = units_[i];
                // Must recognize pairs by the same test as the counting pass, or the bytes written
                // would not match the length already put out.
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units_[i + 1] >= 0xDC00 && units_[i + 1] <= 0xDFFF) {
                    // For the units D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
                    ++i;
                }
                if (c < 0x80) {
                    PutByte(static_cast<std::uint8_t>(c));
                } else if (c < 0x800) {
                    PutByte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
                    PutByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else if (c < 0x10000) {
                    PutByte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                    PutByte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    PutByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    PutByte(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
                    PutByte(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
                    PutByte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    PutByte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                }
            }
        } else {
            Put(ValueType::WString);
            // Counts UTF-16 units here, where the other string types count bytes.
            PutDword(n);
            for (char16_t u : units_) PutLE(static_cast<std::uint16_t>(u));
        }
    }

    // ---- grammar -------------------------------------------------------

    void ParseObject(int depth) {
        // Writes an object as an optional prefix, class name, object name, properties, a zero,
        // child objects, a zero. All properties must precede the first child: once a child was
        // read, anything but END or another object is an error.
        CheckNesting(depth);
        std::uint8_t flags = 0;
        if (IsSymbol("INHERITED"))
            flags |= kFlagInherited;
        else if (IsSymbol("INLINE"))
            flags |= kFlagInline;
        else if (!IsSymbol("OBJECT"))
            Fail("OBJECT expected");
        NextToken();

        if (token_ != Token::Symbol) Fail("Identifier expected");
        const std::int64_t headerLine = tokenLine_, headerOffset = tokenOffset();
        // One name alone is the class and the object's name stays empty; when a colon follows, the
        // first name turns out to be the object's. The views stay valid across NextToken because
        // they point into the source text.
        std::string_view className = TokenText();
        std::string_view objectName;
        NextToken();
        if (IsChar(':')) {
            NextToken();
            if (token_ != Token::Symbol) Fail("Identifier expected");
            objectName = className;
            className = TokenText();
            NextToken();
        }
        std::int64_t position = -1;
        if (IsChar('[')) {
            NextToken();
            if (token_ != Token::Integer) Fail("Number expected");
            position = TokenInt();
            // A negative position sets no flag, so it is not written and the object is stored as
            // if it had none.
            if (position >= 0) {
                if (position > INT32_MAX) FailRange("child position");
                flags |= kFlagChildPos;
            }
            NextToken();
            Expect(']');
            NextToken();
        }

        // A reader takes a first byte of 0xF0 or more for the prefix, so a
        // class name's length must stay below 240.
        if (className.size() >= kPrefixMark)
            FailAt("Class name '" + std::string(className.substr(0, 32)) + "...' is longer than 239 characters",
                   headerLine, headerOffset);
        CheckShortString(objectName, headerLine, headerOffset);
        // The header waits until here because it contains the root's class name. The size it gets
        // is 0; Run fills in the real one.
        if (depth == 0) {
            if (withHeader_) {
                out_ += MakeResourceHeader(className, 0);
                headerSize_ = out_.size();
            }
            out_.append(kSignature, sizeof kSignature);
        }
        if (flags) {
            // The prefix is written only when a flag is set: the high half of the byte marks it as
            // a prefix, the low half holds the flags. The position follows it directly.
            PutByte(static_cast<std::uint8_t>(0xF0 | flags));
            if (flags & kFlagChildPos) PutInteger(position);
        }
        // The class comes first here, although the text names the object first.
        PutShortString(className);
        PutShortString(objectName);

        while (!(token_ == Token::Symbol &&
                 (IsSymbol("END") || IsSymbol("OBJECT") || IsSymbol("INHERITED") || IsSymbol("INLINE"))))
            ParseProperty(depth);
        // This zero stands where the length of the next property name would be. Names come from
        // symbol tokens and so have at least one character, which keeps the end mark unambiguous.
        PutByte(0);
        while (!IsSymbol("END")) ParseObject(depth + 1);
        PutByte(0);
        // Whatever follows the root's end is not read at all.
        if (depth > 0) NextToken();
    }

    void ParseProperty(int depth) {
        if (token_ != Token::Symbol) Fail("Identifier expected");
        const std::int64_t nameLine = tokenLine_, nameOffset = tokenOffset();
        name_.assign(TokenText());
        NextToken();
        // Here the dots are separate tokens, so blanks around them are accepted and dropped: Font
        // . Name is stored as Font.Name. Identifier values, read by ExtendDottedName, allow none.
        while (IsChar('.')) {
            NextToken();
            if (token_ != Token::Symbol) Fail("Identifier expected");
            name_ += '.';
            name_.append(TokenText());
            NextToken();
        }
        // Checked with the position saved above, because PutShortString would blame the token that
        // follows the name.
        CheckShortString(name_, nameLine, nameOffset);
        PutShortString(name_);
        Expect('=');
        NextToken();
        ParseValue(depth);
    }

    void ParseValue(int depth) {
        switch (token_) {
            case Token::String:
                // The value must be written before a token after it is read:
                // that token may be the next string of a list.
                while (NextCharIs('+')) {
                    NextToken();
                    // Set just while the next piece is read, so that 'ab' + 'cd' ends as one value
                    // of four bytes and the next separate string starts anew.
                    appending_ = true;
                    NextToken();
                    appending_ = false;
                    if (token_ != Token::String) Fail("String expected");
                }
                PutStringValue();
                NextToken();
                return;
            case Token::Symbol: {
                // Has to come before the comparisons: True.x is an identifier, not the constant
                // True.
                ExtendDottedName();
                std::string_view ident = TokenText();
                if (SameTextAscii(ident, "FALSE")) Put(ValueType::False);
                else if (SameTextAscii(ident, "TRUE")) Put(ValueType::True);
                else if (SameTextAscii(ident, "NIL")) Put(ValueType::Nil);
                else if (SameTextAscii(ident, "NULL")) Put(ValueType::Null);
                else {
                    Put(ValueType::Ident);
                    PutShortString(ident);
                }
                NextToken();
                return;
            }
            case Token::Integer:
                PutInteger(TokenInt());
                NextToken();
                return;
            case Token::Float:
                PutFloat();
                NextToken();
                return;
            case Token::Char:
                break;
            case Token::Eof:
                Fail("Invalid property value");
        }
        switch (*tokenBegin_) {
            case '[':
                ParseSet();
                return;
            case '(':
                CheckNesting(depth + 1);
                NextToken();
                Put(ValueType::List);
                // A missing ')' cannot loop forever: at the end of the text ParseValue raises an
                // error.
                while (!IsChar(')')) {
                    // Its type byte 0 would end the list early.
                    if (token_ == Token::Symbol && IsNullSymbol()) Fail("Null cannot be a list entry");
                    ParseValue(depth + 1);
                }
                PutByte(0);
                NextToken();
                return;
            case '{':
                // The token behind the brace is read here, since ParseBinary stops in front of it;
                // ParseSet and ParseCollection read theirs themselves.
                ParseBinary();
                NextToken();
                return;
            case '<':
                ParseCollection(depth + 1);
                return;
            default:
                Fail("Invalid property value");
        }
    }

    // The raw-bits form the writer uses for values no decimal reads back to
    // (NaNs, encodings the x87 never makes): "0-<word>-<mantissa>" for an
    // extended, "0-<bits>" with the suffix s or d. Parts are unsigned decimals.
    bool PutRawFloat() {
        // Returns false before anything is written, so PutFloat can still try the token as a
        // decimal number. 0-2143289344s gives the 32 bits 7FC00000, a NaN, stored as they are.
        std::string_view t = TokenText();
        if (t.size() < 3 || t[0] != '0' || t[1] != '-') return false;
        std::uint64_t parts[2] = {0, 0};
        int count = 0;
        std::size_t i = 2;
        while (count < 2) {
            std::size_t start = i;
            std::uint64_t v = 0;
            for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
                auto d = static_cast<std::uint64_t>(t[i] - '0');
                // Asks before multiplying whether v * 10 + d still fits 64 bits, as TokenInt does
                // for its own limit.
                if (v > (UINT64_MAX - d) / 10) return false;
                v = v * 10 + d;
            }
            if (i == start) return false;
            parts[count++] = v;
            if (i == t.size()) break;
            if (t[i] != '-') return false;
            ++i;
        }
        if (i != t.size()) return false;
        switch (floatType_) {
            case 's':
                if (count != 1 || parts[0] > UINT32_MAX) return false;
                Put(ValueType::Single);
                PutLE(static_cast<std::uint32_t>(parts[0]));
                return true;
            case 'd':
                if (count != 1) return false;
                Put(ValueType::Date);
                PutLE(parts[0]);
                return true;
            case 'c':
                return false;
            default:
                if (count != 2 || parts[0] > 0xFFFF) return false;
                Put(ValueType::Extended);
                // The mantissa's 8 bytes go first and the word with sign and exponent after them,
                // the order of an x87 extended in memory.
                PutLE(parts[1]);
                PutLE(static_cast<std::uint16_t>(parts[0]));
                return true;
        }
    }

    void PutFloat() {
        if (PutRawFloat()) return;
        long double v = TokenFloat();
        switch (floatType_) {
            case 's': {
                auto f = static_cast<float>(v);
                // A finite number that becomes infinite in the narrower type is refused, as 1E39s
                // is. An infinity that was already read as one, such as 1E5000s, is kept.
                if (std::isinf(f) && !std::isinf(v)) FailRange("single");
                Put(ValueType::Single);
                PutLE(f);
                return;
            }
            case 'd': {
                auto d = static_cast<double>(v);
                if (std::isinf(d) && !std::isinf(v)) FailRange("date");
                Put(ValueType::Date);
                PutLE(d);
                return;
            }
            case 'c': {
                // The text holds the stored integer; round half to even.
                long double r = std::nearbyint(v);
                // Written as a negated condition so that a NaN, for which both comparisons are
                // false, is refused as well. The upper bound is excluded because it is one more
                // than INT64_MAX.
                if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) FailRange("currency");
                Put(ValueType::Currency);
                PutLE(static_cast<std::int64_t>(r));
                return;
            }
            default: {
                Put(ValueType::Extended);
                char buf[sizeof(long double)];
                std::memcpy(buf, &v, sizeof v);
                // An x87 long double has ten bytes of value; the rest of its 12 or 16 bytes is
                // padding and stays out.
                out_.append(buf, 10);
                return;
            }
        }
    }

    // Stores each element as a short string and ends with an empty one: [fsBold, fsItalic] gives 6
    // fsBold, 8 fsItalic, 0, and [] just the zero. [$10] is stored as the text 16.
    void ParseSet() {
        Put(ValueType::Set);
        NextToken();
        if (!IsChar(']')) {
            for (;;) {
                // Decimal integers go in as they are written; a hexadecimal
                // one in decimal, the only integer form a reader writes back.
                if (token_ == Token::Symbol) {
                    PutShortString(TokenText());
                } else if (token_ == Token::Integer) {
                    const std::int64_t value = TokenInt();  // a lone '-' or '$' is no number
                    if (*tokenBegin_ == '$')
                        PutShortString(std::to_string(value));
                    else
                        PutShortString(TokenText());
                } else {
                    Fail("Identifier expected");
                }
                NextToken();
                if (IsChar(']')) break;
                Expect(',');
                NextToken();
            }
        }
        PutByte(0);
        NextToken();
    }

    // Hex digit pairs up to '}', blanks and line breaks between the pairs.
    void ParseBinary() {
        Put(ValueType::Binary);
        // An offset and not a pointer, because appending may move the output to other memory.
        const std::size_t countAt = out_.size();
        PutLE(std::uint32_t{0});
        // Reads raw bytes from behind the brace, because the tokenizer would cut hex digits apart:
        // 0A1B would become the integer 0 and the symbol A1B.
        const char* p = tokenEnd_;
        for (;;) {
            while (p < end_ && (Flags(*p) & kBlank)) {
                if (*p == '\n') ++line_;
                ++p;
            }
            if (p < end_ && *p == '}') {
                ++p;
                break;
            }
            // A run of pairs without blanks, the common case, decoded a
            // buffer-full at a time.
            for (;;) {
                char buf[64];
                std::size_t n = 0;
                while (n < sizeof buf && end_ - p >= 2) {
                    int hi = kChars.hex[static_cast<std::uint8_t>(p[0])];
                    int lo = kChars.hex[static_cast<std::uint8_t>(p[1])];
                    if ((hi | lo) < 0) break;
                    buf[n++] = static_cast<char>((hi << 4) | lo);
                    p += 2;
                }
                out_.append(buf, n);
                // A full buffer means the run may go on, a partly filled one that it has ended. 80
                // pairs take two rounds, 64 and 16; exactly 64 pairs take a second, empty one.
                if (n < sizeof buf) break;
            }
            // A run must end at a blank or the brace. A single digit left over fails here, so in
            // ABC} the C is refused, and a line break cannot split a pair.
            if (p == end_ || !((Flags(*p) & kBlank) || *p == '}')) {
                p_ = p;
                FailHere("Invalid binary value");
            }
        }
        p_ = p;
        // The 4 is the count field itself, which lies between countAt and the data.
        std::size_t count = out_.size() - countAt - 4;
        if (count > 0xFFFFFFFFu) FailHere("Value too large for a form file");
        auto c32 = static_cast<std::uint32_t>(count);
        std::memcpy(&out_[countAt], &c32, 4);
    }

    // The caller has already added one to the depth. Each item is an optional index, a List type
    // byte, its properties and a zero; another zero ends the collection.
    void ParseCollection(int depth) {
        CheckNesting(depth);
        Put(ValueType::Collection);
        NextToken();
        while (!IsChar('>')) {
            if (!IsSymbol("ITEM")) Fail("item expected");
            NextToken();
            if (IsChar('[')) {
                NextToken();
                if (token_ != Token::Integer) Fail("Number expected");
                // The index goes in front of the List byte, so an integer type there tells a
                // reader that the item has one. Unlike a child position, a negative index is
                // stored.
                PutSmallInteger(TokenInt(), "collection index");
                NextToken();
                Expect(']');
                NextToken();
            }
            Put(ValueType::List);
            while (!IsSymbol("END")) ParseProperty(depth);
            PutByte(0);
            NextToken();
        }
        PutByte(0);
        NextToken();
    }

    const bool withHeader_;
    const char* begin_ = nullptr;
    const char* p_ = nullptr;  // where the tokenizer goes on
    const char* end_ = nullptr;
    // Line of p_, counted from 1 by the line feeds passed, so CR LF counts once.
    std::int64_t line_ = 1;

    Token token_ = Token::Eof;
    const char* tokenBegin_ = nullptr;
    // One past the token's last byte. It usually equals p_, but lies before it when a number has a
    // suffix.
    const char* tokenEnd_ = nullptr;
    std::int64_t tokenLine_ = 1;
    char floatType_ = 0;  // 's', 'c', 'd' or 0

    // The string value being built: bytes, or UTF-16 once it holds a code above 127.
    bool appending_ = false;
    bool wide_ = false;
    std::string bytes_;
    std::u16string units_;

    // A member so that its memory is reused from one property to the next.
    std::string name_;
    std::string out_;
    // Where the binary form begins in out_; used only when a header is written.
    std::size_t headerSize_ = 0;
};

}  // namespace

// Here the result begins directly with the signature, with no resource header in front.
std::string ObjectTextToBinary(std::string_view text) { return Parser(text, false).Run(); }

std::string TextToFormFile(std::string_view text) { return Parser(text, true).Run(); }

}  // namespace vsk::formfile
