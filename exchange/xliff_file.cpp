/*
 * Converts between the exchange document and XLIFF text. Writing sorts the entries into one group
 * per form file and streams them through a single XmlWriter, where each Open needs its Close in
 * the right order; reading parses the whole text into an element tree first and then walks it for
 * units. The two directions meet in the resname, which EntryContext builds and SplitEntryContext
 * takes apart, in the target's state, and in the x-previous-source context and the translator's
 * notes.
 */
#include "exchange/xliff_file.h"

#include <map>

#include "exchange/po_file.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

// Kept and Translated share one word, so a kept entry that is written and read again comes back as
// Translated. The default serves untranslated entries, whose "new" ReadXliff turns into
// Untranslated.
const char* TargetState(TranslationState state) {
    switch (state) {
        case TranslationState::Translated:
        case TranslationState::Kept: return "translated";
        case TranslationState::ToReview: return "needs-review-translation";
        default: return "new";
    }
}

// The kind of resource XLIFF names for Windows resources, as far as the key
// tells it: its property.
std::string ResourceType(std::string_view key) {
    // Only the part after the last dot decides: "Button1.Hint" gives "Hint" and so x-hint, and
    // "List.Items" gives x-item. A key without a dot is tested whole, and an empty result makes
    // the caller leave restype out.
    const std::size_t dot = key.rfind('.');
    const std::string_view property = dot == std::string_view::npos ? key : key.substr(dot + 1);
    if (property == "Hint") return "x-hint";
    if (property.starts_with("Item")) return "x-item";
    return "";
}

// The name goes both into the message and into the exception's own field, so a handler can use the
// file and line without taking the message apart.
[[noreturn]] void Fail(const std::string& name, const std::string& what, int line) {
    EParserError e(name + ": " + what, line);
    e.file = name;
    throw e;
}

}  // namespace

std::string WriteXliff(const ExchangeDocument& document, const std::string& toolVersion) {
    // The entries by the form file they come from first.
    std::vector<std::string> files;
    // The map orders its keys by name, so `files` keeps the order in which the form files first
    // appear. The pointers refer into document.entries, which stays untouched while this runs.
    std::map<std::string, std::vector<const ExchangeEntry*>> byFile;
    for (const ExchangeEntry& e : document.entries) {
        if (e.state.state == TranslationState::Obsolete) continue;
        // An entry found in several form files is written once, under the first of them; the
        // others are named in notes further down. An entry with no file goes under the language
        // file.
        const std::string file = e.files.empty() ? document.languageFile : e.files.front();
        auto [at, fresh] = byFile.try_emplace(file);
        if (fresh) files.push_back(file);
        at->second.push_back(&e);
    }
    XmlWriter x;
    x.Open("xliff", {{"version", "1.2"}, {"xmlns", "urn:oasis:names:tc:xliff:document:1.2"}});
    for (const std::string& file : files) {
        std::vector<std::pair<std::string, std::string>> attributes = {
            {"original", file}, {"source-language", "en-US"}, {"datatype", "winres"}};
        // Inserting at position 2 puts target-language between source-language and datatype.
        if (!document.languageTag.empty()) attributes.insert(attributes.begin() + 2, {"target-language", document.languageTag});
        x.Open("file", attributes);
        x.Open("header");
        x.Leaf("tool", "", {{"tool-id", "vsktrans"}, {"tool-name", "vsktrans"}, {"tool-version", toolVersion}});
        x.Close();
        x.Open("body");
        for (const ExchangeEntry* e : byFile[file]) {
            // The same text serves as id and resname, so ReadXliff can still recover section and
            // key when only one of them comes back.
            const std::string resname = EntryContext(e->section, e->key);
            std::vector<std::pair<std::string, std::string>> unit = {{"id", resname}};
            if (e->state.state == TranslationState::Translated || e->state.state == TranslationState::Kept)
                unit.emplace_back("approved", "yes");
            unit.emplace_back("resname", resname);
            if (std::string type = e->resourceType.empty() ? ResourceType(e->key) : e->resourceType; !type.empty())
                unit.emplace_back("restype", type);
            // A negative width means that there is no limit; zero is a limit and is written.
            if (e->maxWidth >= 0) {
                unit.emplace_back("maxwidth", std::to_string(e->maxWidth));
                unit.emplace_back("size-unit", "pixel");
            }
            unit.emplace_back("xml:space", "preserve");
            x.Open("trans-unit", unit);
            x.Leaf("source", e->source);
            // An empty translation still gets its target element, self-closed and carrying the
            // state.
            x.Leaf("target", e->translation, {{"state", TargetState(e->state.state)}});
            // Where the text stands, as po2xliff gives a PO's references.
            x.Open("context-group", {{"name", "location"}, {"purpose", "location"}});
            x.Leaf("context", file, {{"context-type", "sourcefile"}});
            // Only the first line number is given, as it goes with the first file; zero or less
            // counts as unknown.
            if (!e->lines.empty() && e->lines.front() > 0)
                x.Leaf("context", std::to_string(e->lines.front()), {{"context-type", "linenumber"}});
            x.Close();
            // The previous source is written twice: here in a form ReadXliff takes back, and below
            // as a note for people, which ReadXliff passes over because it is not from
            // "translator".
            if (e->state.previousSource) {
                x.Open("context-group", {{"name", "previous"}, {"purpose", "information"}});
                x.Leaf("context", *e->state.previousSource, {{"context-type", "x-previous-source"}});
                x.Close();
            }
            for (std::size_t i = 1; i < e->files.size(); ++i) x.Leaf("note", "Also in " + e->files[i], {{"from", "vsktrans"}});
            for (const std::string& comment : e->state.comments) x.Leaf("note", comment, {{"from", "translator"}});
            for (const std::string& note : e->notes) x.Leaf("note", note, {{"from", "vsktrans"}});
            if (e->state.previousSource) x.Leaf("note", "The form's text was: " + *e->state.previousSource, {{"from", "vsktrans"}});
            x.Close();
        }
        x.Close();
        x.Close();
    }
    // The xliff element is still open at this point; Take closes it.
    return x.Take();
}

std::vector<ImportedEntry> ReadXliff(std::string_view text, const std::string& name) {
    const XmlElement root = ParseXml(text, name);
    if (root.name != "xliff") Fail(name, "not XLIFF: its document element is <" + root.name + ">", root.line);
    // A missing version is accepted, and so is anything beginning with "1.", such as "1.1"; "2.0"
    // is refused.
    if (const std::string* version = root.Attribute("version"); version && !version->starts_with("1."))
        Fail(name, "XLIFF " + *version + " is not read; export it as XLIFF 1.2", root.line);
    std::vector<ImportedEntry> entries;
    // Units may sit in groups, at any depth.
    auto walk = [&](const XmlElement& element, auto& self) -> void {
        // A lambda cannot name itself, so it receives itself as `self`. Units are collected in
        // document order, and anything that is not a unit is searched deeper.
        for (const XmlElement& c : element.children) {
            if (c.name != "trans-unit") {
                self(c, self);
                continue;
            }
            // The header that po2xliff makes a unit of.
            if (const std::string* type = c.Attribute("restype"); type && *type == "x-gettext-domain-header") continue;
            ImportedEntry e;
            e.line = c.line;
            const std::string* resname = c.Attribute("resname");
            const std::string* id = c.Attribute("id");
            // The resname is tried before the id. When neither splits into section and key, the
            // whole resname, or else the id, becomes the key, so the unit is kept.
            if (!(resname && SplitEntryContext(*resname, e.section, e.key)) && !(id && SplitEntryContext(*id, e.section, e.key)))
                e.key = resname ? *resname : id ? *id : "";
            const XmlElement* source = c.Child("source");
            const XmlElement* target = c.Child("target");
            if (!source) Fail(name, "a <trans-unit> without its <source>", c.line);
            // Text inside inline elements counts too: a<g>b</g>c is read as "abc".
            e.source = source->text;
            e.translation = target ? target->text : "";
            // The order of the tests below matters: an empty target is Untranslated even when its
            // state is needs-translation, and only a target with text can become ToReview. Text
            // without a state counts as Translated.
            const std::string* state = target ? target->Attribute("state") : nullptr;
            const std::string* approved = c.Attribute("approved");
            // translate-toolkit marks a fuzzy message's target needs-translation:
            // a translation there is one to review.
            if (e.translation.empty() || (state && *state == "new"))
                e.state = TranslationState::Untranslated;
            else if ((state && state->starts_with("needs-")) || (approved && *approved == "no" && state && *state != "translated" && *state != "final" && *state != "signed-off"))
                e.state = TranslationState::ToReview;
            else
                e.state = TranslationState::Translated;
            for (const XmlElement& group : c.children)
                if (group.name == "context-group")
                    for (const XmlElement& context : group.children)
                        if (const std::string* type = context.Attribute("context-type")) {
                            // If several previous sources are given the last one wins, while
                            // source files add up in order.
                            if (*type == "x-previous-source") e.previousSource = context.text;
                            if (*type == "sourcefile") e.files.push_back(context.text);
                        }
            for (const XmlElement& note : c.children)
                if (const std::string* from = note.Attribute("from"); note.name == "note" && from && *from == "translator")
                    e.comments.push_back(note.text);
            // A target with state "new" may hold text, often a copy of the source; it is dropped
            // so that Untranslated always comes with an empty translation.
            if (e.state == TranslationState::Untranslated) e.translation.clear();
            entries.push_back(std::move(e));
        }
    };
    walk(root, walk);
    return entries;
}

}  // namespace vsk::exchange
