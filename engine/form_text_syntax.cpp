/*
 * Follows the text form of a form one line at a time and tells for each line what it starts, how
 * many list entries it holds and whether a value is still open behind it. Follow settles the two
 * most frequent kinds of line itself and hands the rest to Token, which moves a state machine on
 * token by token. The state is mode_, what may come next, and frames_, the stack of open objects,
 * lists, collections and items. Both carry over between lines, so the lines must come in order,
 * each once. Text that breaks the syntax ends in an EParserError.
 */
#include "engine/form_text_syntax.h"

#include <cstring>
#include <string>

#include "formfile/value_type.h"  // kMaxNesting
#include "language/ascii_case.h"
#include "language/text_lines.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

// Byte classes as the text-to-binary conversion's tokenizer has them.
enum : std::uint8_t {
    kBlank = 1,        // 1..32
    kSymbolStart = 2,  // A-Z a-z _
    kSymbolPart = 4,   // A-Z a-z _ 0-9
    kDigit = 8,
    kFloatPart = 16,   // 0-9 . e E + -
    kHex = 32,
};

// Filled at compile time. A byte may carry several classes: "e" is a symbol letter, a float part
// and a hex digit. The zero byte and 0x80-0xFF carry none.
struct CharClasses {
    std::uint8_t flags[256] = {};
    constexpr CharClasses() {
        for (int c = 1; c <= 32; ++c) flags[c] |= kBlank;
        for (int c = 'A'; c <= 'Z'; ++c) flags[c] |= kSymbolStart | kSymbolPart;
        for (int c = 'a'; c <= 'z'; ++c) flags[c] |= kSymbolStart | kSymbolPart;
        flags[static_cast<int>('_')] |= kSymbolStart | kSymbolPart;
        for (int c = '0'; c <= '9'; ++c) flags[c] |= kSymbolPart | kDigit | kFloatPart | kHex;
        for (char c : {'.', 'e', 'E', '+', '-'}) flags[static_cast<std::uint8_t>(c)] |= kFloatPart;
        for (int c = 0; c < 6; ++c) {
            flags['A' + c] |= kHex;
            flags['a' + c] |= kHex;
        }
    }
};
constexpr CharClasses kClasses;

// The cast matters where char is signed: a byte from 0x80 up would otherwise give a negative
// index.
inline std::uint8_t Flags(char c) { return kClasses.flags[static_cast<std::uint8_t>(c)]; }

enum class Kind : std::uint8_t { Symbol, String, Number, Char };

bool Is(std::string_view token, std::string_view upperKeyword) {
    return token.size() == upperKeyword.size() && StartsWithUpperAscii(token, upperKeyword);
}

}  // namespace

void FormTextSyntax::Refuse(const std::string& reason) const { Fail(reason); }

// Ends the parse by throwing, with the reader's current line and source name in the exception; the
// code behind a call relies on not being reached.
void FormTextSyntax::Fail(const std::string& reason) const {
    EParserError e(reason, input_.LineNumber());
    e.file = input_.SourceName();
    throw e;
}

// depth_ counts the open frames other than items. An item adds no level, since its collection has
// already been counted, so code that pops an Item must leave depth_ alone and code that pops
// another frame must lower it.
void FormTextSyntax::Push(Frame frame) {
    if (frame != Frame::Item && ++depth_ > formfile::kMaxNesting)
        Fail("Objects and values nested deeper than " + std::to_string(formfile::kMaxNesting) + " levels");
    frames_.push_back(frame);
}

// To be called after a closed frame has been popped: the frame now on top decides whether a list
// entry or a statement comes next.
void FormTextSyntax::ValueDone() {
    mode_ = !frames_.empty() && frames_.back() == Frame::List ? Mode::ListEntry : Mode::Statement;
}

void FormTextSyntax::BeginValue(char c, LineShape& shape) {
    // Worked out before Push changes frames_.size(). Entries count for the list that was innermost
    // when the line began: for "(1 2)" inside a list, that list gains one compound entry, and 1
    // and 2 are not counted.
    const bool entry = mode_ == Mode::ListEntry && frames_.size() == lineFrames_;
    if (entry) ++shape.entries;
    switch (c) {
        case '[': mode_ = Mode::SetFirst; break;
        case '(': Push(Frame::List); mode_ = Mode::ListEntry; break;
        case '{': mode_ = Mode::Binary; break;
        case '<': Push(Frame::Collection); mode_ = Mode::CollectionItem; break;
        default: Fail("Invalid property value");
    }
    if (entry) shape.compoundEntry = true;
}

// Reads hex digits in pairs up to "}" or the line's end. At the line's end mode_ stays Binary and
// the next line goes on. A pair may not be split, so "ABC" fails at the C.
std::size_t FormTextSyntax::BinaryPart(std::string_view line, std::size_t p) {
    const std::size_t n = line.size();
    for (;;) {
        while (p < n && (Flags(line[p]) & kBlank)) ++p;
        if (p == n) return p;
        if (line[p] == '}') {
            ValueDone();
            return p + 1;
        }
        while (p + 1 < n && (Flags(line[p]) & kHex) && (Flags(line[p + 1]) & kHex)) p += 2;
        if (p < n && !(Flags(line[p]) & kBlank) && line[p] != '}') Fail("Invalid binary value");
    }
}

// Takes the token at p, which must not be a blank, moves the state by it and returns where to go
// on. Header and PropertyName read on past the token themselves, and a return of line.size() drops
// the rest of the line.
std::size_t FormTextSyntax::Token(std::string_view line, std::size_t p, LineShape& shape) {
    const std::size_t n = line.size();
    const std::size_t begin = p;
    const char c = line[p];
    const std::uint8_t f = Flags(c);
    Kind kind;
    if (f & kSymbolStart) {
        while (++p < n && (Flags(line[p]) & kSymbolPart)) {
        }
        kind = Kind::Symbol;
    } else if (c == '\'' || c == '#') {
        // Quoted runs and # codes that touch form one token: 'a'#13#10'b' is a single string.
        while (p < n && (line[p] == '\'' || line[p] == '#')) {
            if (line[p] == '#') {
                while (++p < n && (Flags(line[p]) & kDigit)) {
                }
                continue;
            }
            for (;;) {  // a quoted run; '' stands for one apostrophe
                // In 'it''s' the first closing apostrophe is followed by another, so the search
                // goes on from there and ends at the last one. A quoted run must close on its own
                // line.
                const std::size_t close = line.find('\'', p + 1);
                if (close == std::string_view::npos) Fail("Invalid string constant");
                p = close + 1;
                if (p == n || line[p] != '\'') break;

            }
        }
        kind = Kind::String;
    } else if (c == '$') {
        while (++p < n && (Flags(line[p]) & kHex)) {
        }
        kind = Kind::Number;
    } else if (c == '-' || (f & kDigit)) {
        while (++p < n && (Flags(line[p]) & kFloatPart)) {
        }
        // The suffix of a single, currency or date.
        if (p < n && ((line[p] | 0x20) == 's' || (line[p] | 0x20) == 'c' || (line[p] | 0x20) == 'd')) ++p;
        kind = Kind::Number;
    } else if (c == '\0') {
        Fail("Zero byte in the text");
    } else {
        ++p;
        kind = Kind::Char;
    }
    const std::string_view token = line.substr(begin, p - begin);
    // Read and cleared here, so first holds for one token of the line, also when the loop below
    // looks at that token twice.
    const bool first = lineStart_;
    lineStart_ = false;

    for (;;) {  // a token that ends what came before is looked at again
        switch (mode_) {
            case Mode::Statement: {
                if (frames_.empty()) {
                    if (started_) return n;  // after the root's end nothing is read
                    if (kind != Kind::Symbol || !(Is(token, "OBJECT") || Is(token, "INHERITED") || Is(token, "INLINE")))
                        Fail("OBJECT expected");
                    started_ = true;
                    shape.start = LineShape::Start::Header;
                    return Header(line, p);
                }
                // A string is settled at the line's end, so a "+" must stand behind the string it
                // continues, not at the start of the next line.
                if (kind == Kind::Char && c == '+') Fail("A string continued at the start of a line");
                if (!first) Fail("Two statements on one line");
                const Frame frame = frames_.back();
                if (kind == Kind::Symbol && Is(token, "END")) {
                    frames_.pop_back();
                    if (frame == Frame::Item) {
                        shape.start = LineShape::Start::ItemEnd;
                        mode_ = Mode::CollectionItem;
                    } else {
                        shape.start = LineShape::Start::End;
                        --depth_;
                        finished_ = frames_.empty();
                    }
                    return p;
                }
                if (frame != Frame::Item && kind == Kind::Symbol &&
                    (Is(token, "OBJECT") || Is(token, "INHERITED") || Is(token, "INLINE"))) {
                    // A property named like a keyword ("Object = ...") is no header.
                    std::size_t q = p;
                    while (q < n && (Flags(line[q]) & kBlank)) ++q;
                    if (q == n || line[q] != '=') {
                        shape.start = LineShape::Start::Header;
                        return Header(line, p);
                    }
                }
                shape.start = LineShape::Start::Property;
                // Starts again at the token's beginning: property names may hold bytes from 0x80
                // up, which the token above does not take as part of a symbol.
                return PropertyName(line, begin);
            }
            case Mode::ListEntry:
                if (kind == Kind::Char && c == ')') {
                    // A list opened on this same line stands one frame higher and does not set
                    // closesList.
                    if (frames_.size() == lineFrames_) shape.closesList = true;
                    frames_.pop_back();
                    --depth_;
                    ValueDone();
                    return p;
                }
                if (first && kind == Kind::Char && c == '+') Fail("A string continued at the start of a line");
                [[fallthrough]];
            case Mode::Value:
                if (kind == Kind::String) {
                    // Counted at the first piece: 'a' + 'b' goes on through AfterString and
                    // StringNext, which count nothing, and stays one entry.
                    if (mode_ == Mode::ListEntry && frames_.size() == lineFrames_) ++shape.entries;
                    mode_ = Mode::AfterString;
                    return p;
                }
                if (kind == Kind::Symbol) {
                    // A dotted name is one token here, written without blanks.
                    while (p < n && line[p] == '.') {
                        if (++p == n || !(Flags(line[p]) & kSymbolStart)) Fail("Identifier expected");
                        while (++p < n && (Flags(line[p]) & kSymbolPart)) {
                        }
                    }
                    if (mode_ == Mode::ListEntry) {
                        // The token was cut before the dotted parts were read, so equal lengths
                        // mean a bare Null; "Null.X" passes.
                        if (Is(token, "NULL") && token.size() == p - begin) Fail("Null cannot be a list entry");
                        if (frames_.size() == lineFrames_) ++shape.entries;
                    }
                    ValueDone();
                    return p;
                }
                if (kind == Kind::Number) {
                    if (mode_ == Mode::ListEntry && frames_.size() == lineFrames_) ++shape.entries;
                    ValueDone();
                    return p;
                }
                BeginValue(c, shape);
                return mode_ == Mode::Binary ? BinaryPart(line, p) : p;
            case Mode::AfterString:
                if (kind == Kind::Char && c == '+') {
                    // StringNext outlasts the line's end, so the next piece may stand on the
                    // following line.
                    mode_ = Mode::StringNext;
                    return p;
                }
                // The string ended with the piece before. The loop then gives this token to the
                // new mode, where in a list it may begin the next entry.
                ValueDone();
                continue;
            case Mode::StringNext:
                if (kind != Kind::String) Fail("String expected");
                mode_ = Mode::AfterString;
                return p;
            // "[]" is let through here, while "[a,]" fails, because after a comma SetElement does
            // not accept the bracket.
            case Mode::SetFirst:
                if (kind == Kind::Char && c == ']') {
                    ValueDone();
                    return p;
                }
                [[fallthrough]];
            case Mode::SetElement:
                if (kind != Kind::Symbol && kind != Kind::Number) Fail("Identifier expected");
                mode_ = Mode::SetAfter;
                return p;
            case Mode::SetAfter:
                if (kind == Kind::Char && c == ']') {
                    ValueDone();
                } else if (kind == Kind::Char && c == ',') {
                    mode_ = Mode::SetElement;
                } else {
                    Fail("'','' expected");
                }
                return p;
            case Mode::Binary:
                return BinaryPart(line, begin);
            case Mode::CollectionItem:
                if (kind == Kind::Char && c == '>') {
                    frames_.pop_back();
                    --depth_;
                    ValueDone();
                    return p;
                }
                if (kind != Kind::Symbol || !Is(token, "ITEM")) Fail("item expected");
                mode_ = Mode::ItemHead;
                return p;
            case Mode::ItemHead:
                if (kind == Kind::Char && c == '[') {
                    mode_ = Mode::ItemIndex;
                    return p;
                }
                // A token other than "[" behind "item" on the same line: looked at again as a
                // statement, it is refused, because "item" was already the first token. The
                // contents of an item begin on the next line.
                Push(Frame::Item);
                mode_ = Mode::Statement;
                continue;
            case Mode::ItemIndex:
                if (kind != Kind::Number) Fail("Number expected");
                mode_ = Mode::ItemIndexEnd;
                return p;
            case Mode::ItemIndexEnd:
                if (kind != Kind::Char || c != ']') Fail("'']'' expected");
                Push(Frame::Item);
                mode_ = Mode::Statement;
                return p;
        }
    }
}

namespace {

// A byte of a name as the scanner takes names: the converter's letters,
// digits and "_", and any byte of 0x80-0xFF (names in the code page of the
// form, which the scanner passes on as they are).
bool IsNameByte(char c) { return (Flags(c) & kSymbolPart) || static_cast<std::uint8_t>(c) >= 0x80; }

std::size_t SkipBlanks(std::string_view line, std::size_t p) {
    while (p < line.size() && (Flags(line[p]) & kBlank)) ++p;
    return p;
}

std::size_t SkipName(std::string_view line, std::size_t p) {
    while (p < line.size() && IsNameByte(line[p])) ++p;
    return p;
}

}  // namespace

std::size_t FormTextSyntax::Header(std::string_view line, std::size_t p) {
    // [Name] [":" Class] ["[" index "]"], all of it on this line.
    const std::size_t n = line.size();
    p = SkipBlanks(line, p);
    const std::size_t name = p;
    p = SkipBlanks(line, SkipName(line, p));
    // With a colon the class alone decides: ": TPanel" is accepted without a name, "Panel1:" is
    // not. Without a colon a single word is enough.
    bool named = p > name;
    if (p < n && line[p] == ':') {
        const std::size_t cls = SkipBlanks(line, p + 1);
        p = SkipName(line, cls);
        named = p > cls;
        p = SkipBlanks(line, p);
    }
    if (!named) Fail("An object header must stand on one line");
    if (p < n && line[p] == '[') {
        p = SkipBlanks(line, p + 1);
        const std::size_t number = p;
        while (p < n && ((Flags(line[p]) & kHex) || line[p] == '-' || line[p] == '$')) ++p;
        if (p == number) Fail(p == n ? "An object header must stand on one line" : "Number expected");
        p = SkipBlanks(line, p);
        if (p == n) Fail("An object header must stand on one line");
        if (line[p] != ']') Fail("'']'' expected");
        p = SkipBlanks(line, p + 1);
    }
    if (p < n) Fail("Two statements on one line");
    Push(Frame::Object);
    mode_ = Mode::Statement;
    return n;
}

std::size_t FormTextSyntax::PropertyName(std::string_view line, std::size_t p) {
    // Names joined by dots, then "=" on the same line.
    const std::size_t n = line.size();
    for (;;) {
        const std::size_t name = p;
        p = SkipName(line, p);
        if (p == name) Fail("Identifier expected");
        p = SkipBlanks(line, p);
        if (p < n && line[p] == '.') {
            p = SkipBlanks(line, p + 1);
            continue;
        }
        if (p == n || line[p] != '=') Fail("''='' expected");
        // The value itself may begin on the next line, as Mode::Value outlasts the line's end.
        mode_ = Mode::Value;
        return p + 1;
    }
}

namespace {

// Most lines of a form are one property with a number, a name or one quoted
// run as its value: "  Left = 8", "  Font.Name = 'Arial'". True for such a
// line, told in one pass; every other line takes the token-by-token way.
bool IsSimpleProperty(std::string_view line) {
    const char* d = line.data();
    const std::size_t n = line.size();
    std::size_t p = 0;
    while (p < n && d[p] == ' ') ++p;
    if (p == n || !(Flags(d[p]) & kSymbolStart)) return false;
    const std::size_t name = p;
    while (p < n && (Flags(d[p]) & kSymbolPart)) ++p;
    // A keyword or "end" is no property.
    const std::string_view first(d + name, p - name);
    if (Is(first, "END") || Is(first, "OBJECT") || Is(first, "INHERITED") || Is(first, "INLINE")) return false;
    while (p < n && d[p] == '.') {
        if (++p == n || !(Flags(d[p]) & kSymbolStart)) return false;
        while (p < n && (Flags(d[p]) & kSymbolPart)) ++p;
    }
    // At least four characters must be left, " = " and the first of the value, so that the reads
    // up to d[p + 3] stay inside the line.
    if (n - p < 4 || d[p] != ' ' || d[p + 1] != '=' || d[p + 2] != ' ') return false;
    p += 3;
    const char c = d[p];
    if (c == '-' || (Flags(c) & kDigit)) {
        while (++p < n && (Flags(d[p]) & kFloatPart)) {
        }
        if (p < n && ((d[p] | 0x20) == 's' || (d[p] | 0x20) == 'c' || (d[p] | 0x20) == 'd')) ++p;
        return p == n;
    }
    if (Flags(c) & kSymbolStart) {
        while (++p < n && (Flags(d[p]) & kSymbolPart)) {
        }
        while (p < n && d[p] == '.') {
            if (++p == n || !(Flags(d[p]) & kSymbolStart)) return false;
            while (p < n && (Flags(d[p]) & kSymbolPart)) ++p;
        }
        return p == n;
    }
    if (c == '\'') {
        for (;;) {
            const void* close = std::memchr(d + p + 1, '\'', n - p - 1);
            if (!close) return false;
            p = static_cast<std::size_t>(static_cast<const char*>(close) - d) + 1;
            if (p == n) return true;
            // A doubled apostrophe goes on; a "+" or "#" behind the closing one is left to Token.
            if (d[p] != '\'') return false;
        }
    }
    return false;
}

// The other most frequent line: a list entry of one quoted run, perhaps the
// last one with the list's bracket. 0 when the line is not one, else 1, or
// 2 with the bracket.
int SimpleEntry(std::string_view line) {
    const char* d = line.data();
    const std::size_t n = line.size();
    std::size_t p = 0;
    while (p < n && d[p] == ' ') ++p;
    if (p == n || d[p] != '\'') return 0;
    for (;;) {
        const void* close = std::memchr(d + p + 1, '\'', n - p - 1);
        if (!close) return 0;
        p = static_cast<std::size_t>(static_cast<const char*>(close) - d) + 1;
        if (p == n) return 1;
        // Text behind the bracket, such as a second ")", needs the frame handling of Token.
        if (d[p] == ')') return p + 1 == n ? 2 : 0;
        if (d[p] != '\'') return 0;
    }
}

}  // namespace

// Both short cuts must leave the state as Token would: a simple property begins and ends in
// Statement, and a simple entry changes the state only with its bracket.
LineShape FormTextSyntax::Follow(std::string_view line) {
    LineShape shape;
    if (finished_) return shape;
    // The test of frames_ keeps a property before the first header from slipping through; Token
    // refuses it.
    if (mode_ == Mode::Statement && !frames_.empty() && IsSimpleProperty(line)) {
        shape.start = LineShape::Start::Property;
        shape.complete = true;
        return shape;
    }
    if (mode_ == Mode::ListEntry) {
        if (const int entry = SimpleEntry(line)) {
            shape.entries = 1;
            if (entry == 2) {
                shape.closesList = true;
                frames_.pop_back();
                --depth_;
                ValueDone();
            }
            // False while the list goes on, and also when the closed list is itself an entry of
            // another list.
            shape.complete = mode_ == Mode::Statement;
            return shape;
        }
    }
    // Set for the tokens of this line; lineFrames_ is the stack height against which Token tells
    // the entries and brackets of the list already open from those of lists opened on the line.
    lineStart_ = true;
    lineFrames_ = frames_.size();
    std::size_t p = 0;
    const std::size_t n = line.size();
    if (mode_ == Mode::Binary) p = BinaryPart(line, 0);
    while (p < n && !finished_) {
        if (Flags(line[p]) & kBlank) {
            ++p;
            continue;
        }
        p = Token(line, p, shape);
    }
    // A string, or an "item" without an index, is complete at the line's end. Other open modes,
    // such as a set after a comma or a property after its "=", carry over to the next line.
    switch (mode_) {
        case Mode::AfterString:
            ValueDone();
            break;
        case Mode::ItemHead:
            Push(Frame::Item);
            mode_ = Mode::Statement;
            break;
        default:
            break;
    }
    // An "end" that closes an item leaves Mode::CollectionItem behind, so the collection's
    // property is not complete until ">" has closed it.
    shape.complete = mode_ == Mode::Statement;
    return shape;
}

}  // namespace vsk::engine
