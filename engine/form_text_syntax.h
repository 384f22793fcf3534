#pragma once
// The grammar of the text form, followed line by line as the scanner reads
// it: which statement a line begins (an object header, an "end", a
// property), where each value ends, and whether a line leaves the text where
// a statement may begin. The scanner rewrites lines; it may do so only where
// the text has the shape it assumes, and this tells it.
//
// It reads the tokens as the text-to-binary conversion does and refuses, as
// an EParserError naming the file and the line, what that conversion would
// refuse for its structure, and also what the conversion would take but a
// line-by-line rewrite cannot follow: a statement that does not begin a line
// of its own, an object header over more than one line, a "+" that joins a
// string at the start of a line. The converter never writes any of them.
// Numbers and the lengths of names are not checked here: the conversion
// back checks them, and the scanner never changes one.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vsk::engine {

class LineReader;

// What one line is, as far as the scanner needs to know.
struct LineShape {
    enum class Start : std::uint8_t {
        Value,     // the line continues a value (list entries, binary data, a string)
        Property,  // a property statement: "Name = ..."
        Header,    // an object header: "object Name: TClass"
        End,       // the "end" of an object
        ItemEnd,   // the "end" of a collection item
    };
    Start start = Start::Value;
    // The line ends where a statement may begin: every value begun on it ended.
    bool complete = false;
    // Entries begun on this line in the list that was innermost at its
    // start; and whether one of them is a list, set, binary data or
    // collection rather than a string, name or number.
    int entries = 0;
    bool compoundEntry = false;
    // The list that was innermost at the line's start ended on it.
    bool closesList = false;
};

class FormTextSyntax {
public:
    // `input` names the file and the line in failures.
    explicit FormTextSyntax(const LineReader& input) : input_(input) {}

    // The next line of the text (the one the reader handed out last).
    LineShape Follow(std::string_view line);

    // The root object has ended: nothing after it is read.
    bool Finished() const { return finished_; }

    // The failure for a line the scanner cannot rewrite as it stands: an
    // EParserError with `reason`, naming the file and the current line.
    [[noreturn]] void Refuse(const std::string& reason) const;

private:
    enum class Mode : std::uint8_t {
        Statement,      // in an object's or a collection item's body
        Value,          // a value
        AfterString,    // after a string: "+" or the value's end
        StringNext,     // after "+": a string
        ListEntry,      // in a list: a value or ")"
        SetFirst,       // after "[": "]" or an element
        SetElement,     // after ",": an element
        SetAfter,       // after an element: "," or "]"
        Binary,         // after "{": hex digit pairs up to "}"
        CollectionItem, // in a collection: "item" or ">"
        ItemHead,       // after "item": "[" or the item's body
        ItemIndex,      // after "[": a number
        ItemIndexEnd,   // after the number: "]"
    };
    enum class Frame : std::uint8_t { Object, Item, List, Collection };

    [[noreturn]] void Fail(const std::string& reason) const;
    void Push(Frame frame);
    // The value just read has ended: back to what holds it.
    void ValueDone();
    // One token at `p` (not a blank); returns the position after it.
    std::size_t Token(std::string_view line, std::size_t p, LineShape& shape);
    std::size_t BinaryPart(std::string_view line, std::size_t p);
    void BeginValue(char c, LineShape& shape);
    // The rest of an object header after its keyword; the position after it.
    std::size_t Header(std::string_view line, std::size_t p);
    // A property's name from `p` up to and with its "=".
    std::size_t PropertyName(std::string_view line, std::size_t p);

    const LineReader& input_;
    std::vector<Frame> frames_;
    Mode mode_ = Mode::Statement;
    int depth_ = -1;  // the root object is at depth 0, as the converter counts
    bool started_ = false;
    bool finished_ = false;
    bool lineStart_ = false;
    std::size_t lineFrames_ = 0;  // frames_.size() at the start of the line
};

}  // namespace vsk::engine
