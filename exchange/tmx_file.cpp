/*
 * Writes the finished translations of a document as TMX and reads TMX back into importable
 * entries. Each translation unit pairs a source with a target text, and its tuid carries the
 * section and key in the same form as a PO msgctxt, through EntryContext and SplitEntryContext.
 */
#include "exchange/tmx_file.h"

#include "language/ascii_case.h"
#include "exchange/po_file.h"
#include "exchange/xml_document.h"
#include "platform/errors.h"

namespace vsk::exchange {

std::string WriteTmx(const ExchangeDocument& document, const std::string& toolVersion) {
    const std::string target = document.languageTag.empty() ? "x-unknown" : document.languageTag;
    XmlWriter x;
    x.Open("tmx", {{"version", "1.4"}});
    x.Leaf("header", "",
           {{"creationtool", "vsktrans"},
            {"creationtoolversion", toolVersion},
            {"segtype", "block"},
            {"o-tmf", "vsktrans"},
            {"adminlang", "en-US"},
            {"srclang", "en-US"},
            {"datatype", "plaintext"}});
    x.Open("body");
    for (const ExchangeEntry& e : document.entries) {
        // Entries to review, untranslated or obsolete do not get into the file.
        if (e.state.state != TranslationState::Translated) continue;
        x.Open("tu", {{"tuid", EntryContext(e.section, e.key)}});
        x.Open("tuv", {{"xml:lang", "en-US"}});
        x.Leaf("seg", e.source);
        x.Close();
        x.Open("tuv", {{"xml:lang", target}});
        x.Leaf("seg", e.translation);
        x.Close();
        x.Close();
    }
    return x.Take();
}

std::vector<ImportedEntry> ReadTmx(std::string_view text, const std::string& name) {
    const XmlElement root = ParseXml(text, name);
    if (root.name != "tmx") {
        EParserError e(name + ": not TMX: its document element is <" + root.name + ">", root.line);
        e.file = name;
        throw e;
    }
    const XmlElement* header = root.Child("header");
    std::string sourceLanguage = "EN";
    if (header)
        if (const std::string* s = header->Attribute("srclang"); s && *s != "*all*") sourceLanguage = *s;
    // Languages are compared by their first two letters in upper case, so a srclang of "en-US"
    // also matches texts marked "en-GB". Without a usable srclang the source is taken to be
    // English.
    sourceLanguage = engine::UpperAsciiCopy(sourceLanguage.substr(0, 2));
    std::vector<ImportedEntry> entries;
    const XmlElement* body = root.Child("body");
    if (!body) return entries;
    for (const XmlElement& tu : body->children) {
        if (tu.name != "tu") continue;
        ImportedEntry e;
        e.line = tu.line;
        bool hasSource = false, hasTarget = false;
        for (const XmlElement& tuv : tu.children) {
            if (tuv.name != "tuv") continue;
            const std::string* lang = tuv.Attribute("lang");
            const XmlElement* seg = tuv.Child("seg");
            if (!lang || !seg) continue;
            // The first text in the source language and the first in another one count; further
            // languages in the unit are ignored.
            if (engine::UpperAsciiCopy(lang->substr(0, 2)) == sourceLanguage) {
                if (!hasSource) e.source = seg->text;
                hasSource = true;
            } else if (!hasTarget) {
                e.translation = seg->text;
                hasTarget = true;
            }
        }
        // A unit with only one side, or with an empty translation, has nothing to import.
        if (!hasSource || !hasTarget || e.translation.empty()) continue;
        e.state = TranslationState::Translated;
        // The result is ignored on purpose of keeping the entry: a tuid of another form still
        // leaves its source and translation to go by.
        if (const std::string* id = tu.Attribute("tuid")) SplitEntryContext(*id, e.section, e.key);
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace vsk::exchange
