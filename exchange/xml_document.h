#pragma once
// An XML document as the exchange formats need it: elements with their
// attributes, children and text, read whole by a well-kept parser (expat on
// Linux, the system's XmlLite on Windows) behind this one interface, and
// written by a small writer of our own that escapes everything.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vsk::exchange {

struct XmlElement {
    std::string name;  // local name, its namespace prefix removed
    std::vector<std::pair<std::string, std::string>> attributes;  // local names
    std::vector<XmlElement> children;
    std::string text;  // all character data inside it, its children's included
    int line = 0;

    const std::string* Attribute(std::string_view attribute) const;
    const XmlElement* Child(std::string_view child) const;
};

// The document element of `text`. EParserError naming `name`, the line and
// the parser's words for XML that is not well-formed; EReadError where this
// system has no parser.
XmlElement ParseXml(std::string_view text, const std::string& name);

// The name of the document element, found without parsing the whole: the
// first element after the declaration, comments and doctype. Nothing when
// `text` does not begin as XML does.
std::optional<std::string> XmlRootName(std::string_view text);

// Writes well-formed XML in UTF-8, indented, every text and attribute escaped.
class XmlWriter {
public:
    XmlWriter();
    void Open(std::string_view element, const std::vector<std::pair<std::string, std::string>>& attributes = {});
    // An element holding only `text`, on one line.
    void Leaf(std::string_view element, std::string_view text,
              const std::vector<std::pair<std::string, std::string>>& attributes = {});
    void Close();
    std::string Take();

private:
    void Start(std::string_view element, const std::vector<std::pair<std::string, std::string>>& attributes);
    std::string out_;
    std::vector<std::string> open_;
};

// `text` as XML character data: &, <, > and quotes escaped, characters XML
// 1.0 cannot hold (controls other than tab and line breaks) as U+FFFD. In an
// attribute tabs and line breaks too, which a reader would make blanks.
std::string XmlEscaped(std::string_view text, bool attribute = false);

}  // namespace vsk::exchange
