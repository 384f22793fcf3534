/*
 * Builds the component tree of a form from its text by indentation and answers lookups in it.
 * ReadFormOutline goes through the text once with a stack of open objects: a header pushes, an
 * "end" at the same indentation pops, and the top of the stack supplies the parent of the next
 * header. Lookups upper-case the name first, as the maps are keyed that way, and IsMenuItemCaption
 * rests on ClassOf.
 */
#include "engine/form_outline.h"

#include <algorithm>
#include <vector>

#include "language/ascii_case.h"

namespace vsk::engine {
namespace {

struct Open {
    std::size_t indent;
    std::string name;  // the name its children's captions are looked up under
    bool named;        // false: an unnamed object, whose properties belong to nobody one can name
};

// The line must be longer than the word, so a caller may read the character behind it, as
// rest[keyword] does.
bool StartsWithWord(std::string_view line, std::string_view upperWord) {
    return line.size() > upperWord.size() && UpperAsciiCopy(line.substr(0, upperWord.size())) == upperWord;
}

}  // namespace

const std::string* FormOutline::ParentOf(std::string_view name) const {
    auto it = parentOf.find(UpperAsciiCopy(name));
    return it == parentOf.end() ? nullptr : &it->second;
}

const std::string* FormOutline::ClassOf(std::string_view name) const {
    auto it = classOf.find(UpperAsciiCopy(name));
    return it == classOf.end() ? nullptr : &it->second;
}

FormOutline ReadFormOutline(std::string_view text) {
    FormOutline outline;
    std::vector<Open> open;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Skips CR LF as one line end and a lone CR or LF as one character. After a last line
        // without a line end, at passes text.size() and the loop stops.
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);

        std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos) continue;
        std::string_view rest = line.substr(indent);
        if (rest == "end") {
            // An "end" at another depth, such as that of a collection item, leaves the object
            // open.
            if (!open.empty() && open.back().indent == indent) open.pop_back();
            continue;
        }
        std::size_t keyword = StartsWithWord(rest, "OBJECT ")      ? 7
                              : StartsWithWord(rest, "INLINE ")    ? 7
                              : StartsWithWord(rest, "INHERITED ") ? 10
                                                                   : 0;
        // In "Object = 1" the character behind "OBJECT " is "=", which makes the line a property
        // and no header.
        if (keyword == 0 || rest[keyword] == '=') {
            // A property of the innermost open object, one level below it.
            if (!open.empty() && open.back().named && indent == open.back().indent + 2 &&
                StartsWithWord(rest, "ACTION = ")) {
                std::string_view action = rest.substr(9);
                if (!action.empty() && action.find_first_of(" .'") == std::string_view::npos)
                    outline.actionLinks.emplace_back(open.back().name, std::string(action));
            }
            continue;
        }
        while (!open.empty() && open.back().indent >= indent) open.pop_back();  // an "end" not where expected
        std::string parent = open.empty() ? std::string() : open.back().name;
        std::size_t colon = rest.find(':');
        const bool named = colon != std::string_view::npos && colon > keyword;
        std::string name = named ? std::string(rest.substr(keyword, colon - keyword))
                                 : parent;  // an unnamed object's captions go under the enclosing name
        if (named) {
            std::string_view type = rest.substr(colon + 1);
            type = type.substr(std::min(type.size(), type.find_first_not_of(' ')));
            // Cuts off an index behind the class: "TPanel [2]" gives "TPanel".
            type = type.substr(0, type.find_first_of(" ["));
            outline.parentOf.try_emplace(UpperAsciiCopy(name), parent);
            outline.classOf.try_emplace(UpperAsciiCopy(name), type);
        }
        open.push_back({indent, name, named});
    }
    return outline;
}

bool IsMenuItemCaption(const FormOutline& outline, std::string_view key) {
    const std::size_t dot = key.rfind('.');
    // The part before the last dot names the component: "N1.Caption" asks for "N1". A key without
    // a dot asks for the empty name.
    const std::string* cls = outline.ClassOf(key.substr(0, dot == std::string_view::npos ? 0 : dot));
    return !cls || UpperAsciiCopy(*cls).find("MENUITEM") != std::string::npos;
}

}  // namespace vsk::engine
