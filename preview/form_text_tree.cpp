#include "preview/form_text_tree.h"

#include "language/ascii_case.h"
#include "review/language_template.h"
#include "engine/form_text_syntax.h"
#include "engine/string_list.h"
#include "language/text_lines.h"
#include "platform/errors.h"

namespace vsk::preview {
namespace {

std::string_view Trim(std::string_view s) { return engine::TrimBlanks(s); }

// This reader takes a statement, and a list's entry, to be a line of its
// own, as the converter writes them. A text written by hand may put two on a
// line, which the converter takes and this reader would read as something
// else: such a text is refused as the scanner refuses it, naming the line.
void RefuseWhatTheScannerCannotFollow(std::string_view formText) {
    engine::StringSource source(formText);
    engine::LineReader reader(source);
    engine::FormTextSyntax syntax(reader);
    std::string_view line;
    while (!syntax.Finished() && reader.ReadLine(line)) {
        const engine::LineShape shape = syntax.Follow(line);
        if (shape.entries > 1) syntax.Refuse("One entry of a list to a line expected");
        if (shape.start == engine::LineShape::Start::End && Trim(line) != "end")
            syntax.Refuse("An object's end must read \"end\"");
    }
}

// The text form's lines as the engine reads them: a line ends at CR, CR LF
// or LF, so a line of bare indentation ending in CR is blank here as it is
// to the run.
class Lines {
public:
    explicit Lines(std::string_view text) : source_(text), reader_(source_) {}
    // The next line, trimmed; false at the end. Valid until the next read.
    bool Next(std::string_view& line) {
        if (!reader_.ReadLine(line)) return false;
        line = Trim(line);
        return true;
    }
    // The next line that is not blank; EParserError at the end.
    std::string_view NextNonBlank(const char* what) {
        std::string_view line;
        do {
            if (!Next(line))
                throw EParserError(std::string("The form text ends inside ") + what, reader_.LineNumber());
        } while (line.empty());
        return line;
    }
    // The next entry of a string list, its lines joined, as the run reads it.
    // The only way it fails is the text's end, said as this reader says it.
    std::string NextListEntry() {
        try {
            return engine::ReadListEntry(reader_);
        } catch (const EParserError&) {
            throw EParserError("The form text ends inside a list", reader_.LineNumber());
        }
    }
    int Number() const { return reader_.LineNumber(); }

private:
    engine::StringSource source_;
    engine::LineReader reader_;
};

// The word is passed in capitals with its trailing space, so a property such as "Objects = 3" is
// not taken for a header. The line must be longer than the word, which leaves something to read
// after it.
bool StartsWithWord(std::string_view line, std::string_view upperWord) {
    return line.size() > upperWord.size() && engine::StartsWithUpperAscii(line, upperWord);
}

// A value that goes on over the next lines ("'...' +"), joined as the
// converter's reader joins it: two quoted runs that meet become one.
std::string JoinContinued(std::string_view first, Lines& lines) {
    std::string joined(first);
    // Only a plus outside the quotes continues a value: in 'a+' the quote stands last.
    while (!joined.empty() && joined.back() == '+') {
        engine::AppendContinuation(joined, lines.NextNonBlank("a string"));
    }
    return joined;
}

std::string DecodedOrShown(const std::string& value) {
    if (std::optional<std::string> t = engine::DecodeTextValue(value)) return *t;
    return value;  // a wide string: shown as the text form writes it
}

// The entries of a list whose header ends in "(", up to the one that
// closes it, each as the run reads it (so numbered as the run numbers them).
void ReadList(FormProperty& p, Lines& lines) {
    for (;;) {
        std::string entry = lines.NextListEntry();
        bool closes = !entry.empty() && entry.back() == ')';
        if (closes) {
            entry.pop_back();
            while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        }
        if (!entry.empty()) p.entries.push_back(DecodedOrShown(entry));
        if (closes) return;
    }
}

// Passes over binary data ("{ ... }") or a collection ("< ... >"), which
// may nest. Of binary data it keeps the first line of hex digits (a
// button's glyph tells its width there), after the '{'.
std::string SkipUntilClosed(std::string_view first, Lines& lines) {
    if (first.front() == '{') {
        std::string kept(first);
        if (first.back() == '}') return kept;
        std::string_view line = lines.NextNonBlank("binary data");
        if (kept == "{") kept += line;
        while (line.back() != '}') line = lines.NextNonBlank("binary data");
        return kept;
    }
    if (first == "<>") return std::string(first);
    int depth = 1;
    while (depth > 0) {
        std::string_view line = lines.NextNonBlank("a collection");
        if (line.back() == '<' && line.find(" = ") != std::string_view::npos) ++depth;
        if (line.ends_with("end>")) --depth;
    }
    return std::string(1, '<');
}

void ReadObjectBody(FormObject& object, Lines& lines);

// Leaves the object untouched when the line is no header, so the caller can read the same line as
// a property. For "inherited Sheet: TTabSheet [2]" the bracketed index is dropped first, then the
// colon splits name from class. Without a colon the whole rest is the class and the name stays
// empty.
bool ReadHeader(std::string_view line, FormObject& object, int number) {
    std::size_t keyword = StartsWithWord(line, "OBJECT ")      ? 7
                          : StartsWithWord(line, "INLINE ")    ? 7
                          : StartsWithWord(line, "INHERITED ") ? 10
                                                               : 0;
    if (keyword == 0) return false;
    std::string_view rest = Trim(line.substr(keyword));
    if (std::size_t bracket = rest.find(" ["); bracket != std::string_view::npos) rest = Trim(rest.substr(0, bracket));
    if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        object.name = std::string(Trim(rest.substr(0, colon)));
        object.className = std::string(Trim(rest.substr(colon + 1)));
    } else {
        object.className = std::string(rest);
    }
    object.line = number;
    return true;
}

void ReadObjectBody(FormObject& object, Lines& lines) {
    for (;;) {
        std::string_view line = lines.NextNonBlank("an object");
        if (engine::UpperAsciiCopy(line) == "END") return;
        FormObject child;
        if (ReadHeader(line, child, lines.Number())) {
            ReadObjectBody(child, lines);
            object.children.push_back(std::move(child));
            continue;
        }
        std::size_t eq = line.find(" = ");
        std::string_view value;
        FormProperty p;
        if (eq != std::string_view::npos) {
            p.name = std::string(Trim(line.substr(0, eq)));
            value = Trim(line.substr(eq + 3));
        } else if (line.ends_with(" =")) {
            // A long value begins on the next line (which replaces `line`).
            p.name = std::string(Trim(line.substr(0, line.size() - 2)));
            value = lines.NextNonBlank("a value");
        } else {
            continue;  // nothing the drawing reads
        }
        if (value.front() == '(') {
            p.isList = true;
            p.value = "(";
            if (value == "(") {
                ReadList(p, lines);
            } else if (value != "()") {
                // Entries beginning on the header's line.
                std::string entry(value.substr(1));
                bool closes = entry.back() == ')';
                if (closes) entry.pop_back();
                if (!Trim(entry).empty()) p.entries.push_back(DecodedOrShown(std::string(Trim(entry))));
                if (!closes) ReadList(p, lines);
            }
        } else if (value.front() == '{' || value.front() == '<') {
            p.value = SkipUntilClosed(value, lines);
        } else {
            p.value = JoinContinued(value, lines);
            if (p.value.front() == '\'' || p.value.front() == '#') p.text = DecodedOrShown(p.value);
        }
        object.properties.push_back(std::move(p));
    }
}

}  // namespace

// Equal lengths are checked first, so one index serves both names. The first match wins if a name
// occurs twice. The pointer leads into this object's own list and is valid only while that list is
// unchanged.
const FormProperty* FormObject::Find(std::string_view propertyName) const {
    for (const FormProperty& p : properties) {
        if (p.name.size() != propertyName.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < p.name.size(); ++i)
            same = engine::UpperAscii(p.name[i]) == engine::UpperAscii(propertyName[i]);
        if (same) return &p;
    }
    return nullptr;
}

FormObject ReadFormTextTree(std::string_view formText) {
    RefuseWhatTheScannerCannotFollow(formText);
    Lines lines(formText);
    FormObject root;
    std::string_view line;
    do {
        if (!lines.Next(line)) throw EParserError("The form text holds no object", lines.Number());
    } while (line.empty());
    if (!ReadHeader(line, root, lines.Number())) throw EParserError("Object expected", lines.Number());
    ReadObjectBody(root, lines);
    return root;
}

}  // namespace vsk::preview
