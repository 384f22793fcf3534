// The XML parser on Linux: expat, from Debian (libexpat1-dev).
#include <expat.h>

#include "exchange/xml_document.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

// "urn:x|source" gives "source". The last bar is the one that counts, as the URI could hold one
// itself; a name without a namespace has none and stays whole.
std::string LocalName(const char* name) {
    // Namespace processing gives "URI|local".
    std::string_view n(name);
    if (std::size_t bar = n.rfind('|'); bar != std::string_view::npos) n.remove_prefix(bar + 1);
    return std::string(n);
}

// Collects expat's events into a tree. `open` holds pointers from the root down to the current
// element. They stay valid while children vectors grow, because a child is only added to the
// innermost element, whose earlier children are already closed and off the stack.
struct Builder {
    XML_Parser parser;
    XmlElement root;
    std::vector<XmlElement*> open;
    bool hasRoot = false;

    static void OnStart(void* data, const char* name, const char** attributes) {
        auto* b = static_cast<Builder*>(data);
        XmlElement* element;
        if (b->open.empty()) {
            element = &b->root;
            b->hasRoot = true;
        } else {
            b->open.back()->children.emplace_back();
            element = &b->open.back()->children.back();
        }
        element->name = LocalName(name);
        element->line = static_cast<int>(XML_GetCurrentLineNumber(b->parser));
        // expat passes names and values in turn, ended by a null pointer.
        for (const char** a = attributes; *a; a += 2) element->attributes.emplace_back(LocalName(a[0]), a[1]);
        b->open.push_back(element);
    }
    static void OnEnd(void* data, const char*) {
        auto* b = static_cast<Builder*>(data);
        XmlElement* done = b->open.back();
        b->open.pop_back();
        // A closing element hands its text up, so in a<g>b</g>c the "b" lands between "a" and "c".
        if (!b->open.empty()) b->open.back()->text += done->text;
    }
    static void OnText(void* data, const char* s, int length) {
        auto* b = static_cast<Builder*>(data);
        // expat may deliver one run of text in several pieces, hence the append.
        if (!b->open.empty()) b->open.back()->text.append(s, static_cast<std::size_t>(length));
    }
};

}  // namespace

XmlElement ParseXml(std::string_view text, const std::string& name) {
    Builder b;
    // The separator must be the one LocalName looks for. Naming the encoding here overrides what
    // the document declares.
    b.parser = XML_ParserCreateNS("UTF-8", '|');
    if (!b.parser) throw EReadError("Out of memory while reading " + name);
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, &Builder::OnStart, &Builder::OnEnd);
    XML_SetCharacterDataHandler(b.parser, &Builder::OnText);
    // A document that declares entities of its own is refused: the
    // exchange formats need none, and they are how XML bombs are built.
    XML_SetEntityDeclHandler(b.parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*) {
        // Stopping for good makes XML_Parse fail with XML_ERROR_ABORTED, which is told apart
        // below.
        XML_StopParser(static_cast<Builder*>(data)->parser, XML_FALSE);
    });
    // The text is passed as the final piece, so an empty or cut-off document is an error.
    const XML_Status status = XML_Parse(b.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    if (status != XML_STATUS_OK) {
        // Code and line are fetched before the parser is freed, as they come from it.
        const XML_Error code = XML_GetErrorCode(b.parser);
        const std::string why = code == XML_ERROR_ABORTED ? "it declares entities" : XML_ErrorString(code);
        const int line = static_cast<int>(XML_GetCurrentLineNumber(b.parser));
        XML_ParserFree(b.parser);
        EParserError e(name + ": not well-formed XML: " + why, line);
        e.file = name;
        throw e;
    }
    XML_ParserFree(b.parser);
    return std::move(b.root);
}

}  // namespace vsk::exchange
