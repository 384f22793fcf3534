/*
 * Holds what does not depend on the system's parser: lookups in the element tree, a quick look at
 * the root's name, and the writer. XmlWriter builds its output in one string and keeps the names
 * of the open elements on a stack, which gives both the indentation and the closing tags;
 * attribute values and text pass through XmlEscaped on the way in.
 */
#include "exchange/xml_document.h"

#include "language/code_page_utf8.h"

namespace vsk::exchange {

// Returns the first match as a pointer into this element, good only as long as its attributes stay
// unchanged.
const std::string* XmlElement::Attribute(std::string_view attribute) const {
    for (const auto& [name, value] : attributes)
        if (name == attribute) return &value;
    return nullptr;
}

// Looks at direct children only and returns the first with that name.
const XmlElement* XmlElement::Child(std::string_view child) const {
    for (const XmlElement& c : children)
        if (c.name == child) return &c;
    return nullptr;
}

std::optional<std::string> XmlRootName(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos || text[at] != '<') return std::nullopt;
        std::string_view end;
        // The comment test has to come before the one for "<!", which would match a comment too
        // and end it at the first '>' inside.
        if (text.substr(at, 2) == "<?") {
            end = "?>";
        } else if (text.substr(at, 4) == "<!--") {
            end = "-->";
        } else if (text.substr(at, 2) == "<!") {
            end = ">";
        } else {
            std::size_t end = text.find_first_of(" \t\r\n/>", at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            std::string name(text.substr(at + 1, end - at - 1));
            // The prefix is cut off to agree with ParseXml: "x:xliff" gives "xliff".
            if (std::size_t colon = name.find(':'); colon != std::string::npos) name = name.substr(colon + 1);
            return name;
        }
        at = text.find(end, at + 2);
        if (at == std::string_view::npos) return std::nullopt;
        at += end.size();
    }
}

std::string XmlEscaped(std::string_view text, bool attribute) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        std::size_t start = i;
        // A byte that does not decode becomes U+FFFD and the loop moves on, so bad input never
        // stops the writing.
        if (!engine::NextUtf8(text, i, c)) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // A line break kept as a reference: a reader normalizes a raw CR away.
            case '\r': out += "&#13;"; break;
            // In an attribute a raw line break or tab would be read back as a blank, so it becomes
            // a reference; in text it can stand as it is.
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            default:
                if ((c < 32 && c != '\t' && c != '\n') || c == 0xFFFE || c == 0xFFFF)
                    out += "\xEF\xBF\xBD";
                else
                    out.append(text.substr(start, i - start));
        }
    }
    return out;
}

XmlWriter::XmlWriter() { out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

void XmlWriter::Start(std::string_view element, const std::vector<std::pair<std::string, std::string>>& attributes) {
    // Two blanks for each open element. Open pushes its name after this and Close pops before
    // indenting, so both tags of an element line up.
    out_.append(open_.size() * 2, ' ');
    out_ += "<" + std::string(element);
    for (const auto& [name, value] : attributes) out_ += " " + name + "=\"" + XmlEscaped(value, true) + "\"";
}

void XmlWriter::Open(std::string_view element, const std::vector<std::pair<std::string, std::string>>& attributes) {
    Start(element, attributes);
    out_ += ">\n";
    open_.emplace_back(element);
}

void XmlWriter::Leaf(std::string_view element, std::string_view text,
                     const std::vector<std::pair<std::string, std::string>>& attributes) {
    Start(element, attributes);
    if (text.empty()) {
        out_ += "/>\n";
        return;
    }
    out_ += ">" + XmlEscaped(text) + "</" + std::string(element) + ">\n";
}

// Needs an open element; the stack must not be empty.
void XmlWriter::Close() {
    const std::string element = open_.back();
    open_.pop_back();
    out_.append(open_.size() * 2, ' ');
    out_ += "</" + element + ">\n";
}

std::string XmlWriter::Take() {
    while (!open_.empty()) Close();
    // The buffer is moved out, so Take is the writer's last call.
    return std::move(out_);
}

}  // namespace vsk::exchange
