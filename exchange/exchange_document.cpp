/*
 * Gathers the translations of a language file into one document in UTF-8: first the entries that
 * the template made from the forms asks for, then those no form looks up any more. Lookups and
 * comparisons work on the bytes of the code page, and text is converted only on its way into the
 * document. The number of entries per state can be counted from the result.
 */
#include "exchange/exchange_document.h"

#include <set>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "language/language_file.h"
#include "language/entry_marks.h"
#include "language/language_names.h"
#include "review/language_template.h"
#include "engine/lookup.h"
#include "review/translation_review.h"

namespace vsk::exchange {

ExchangeDocument CollectExchange(const std::string& folder, const engine::LanguageFile& file, engine::CodePage codePage,
                                 platform::FileSystem* files) {
    ExchangeDocument doc;
    doc.languageFile = file.Name();
    doc.codePage = codePage;
    if (auto language = engine::LanguageOfFile(file.Name())) doc.languageTag = std::string(language->tag);
    const engine::LanguageTemplate made = engine::MakeLanguageTemplate(folder, files, &file, codePage);
    doc.failures = made.failures;
    doc.forms = made.forms;
    // Applied to results only. The index and the template compare text in the code page, so a
    // converted name would miss entries with letters beyond ASCII.
    auto utf8 = [&](std::string_view text) { return engine::CodePageToUtf8(text, codePage); };
    const engine::EntryIndex index(file);
    for (const engine::TemplateEntry& t : made.entries) {
        ExchangeEntry e;
        e.section = utf8(t.section);
        e.key = utf8(t.key);
        e.source = utf8(t.formText);
        e.files = t.files;
        const engine::LanguageFile::Entry* entry = index.Find(t.section, t.key);
        e.state = StateOf(file, entry, t.formText);
        // Converted after the state has been determined, because that compares the source with the
        // form's text as both stand in the code page.
        if (e.state.previousSource) e.state.previousSource = utf8(*e.state.previousSource);
        for (std::string& c : e.state.comments) c = utf8(c);
        // A key no template offers is carried only where the file translates it.
        if (!t.offered && e.state.state == TranslationState::Untranslated) continue;
        // Kept: the form's text, as gettext holds a translation that is the source.
        if (e.state.state == TranslationState::Kept) e.translation = e.source;
        else if (e.state.state != TranslationState::Untranslated) e.translation = utf8(entry->value);
        if (entry) e.line = entry->line;
        doc.entries.push_back(std::move(e));
    }
    // What no form looks up any more: the entries the template keeps at its
    // end, and those the file keeps there already.
    std::set<std::string> obsoleteKeys;
    // Adds an entry unless there is nothing worth keeping. The key is recorded last, after the
    // other tests have passed, so an untranslated entry does not block a translated one with the
    // same key later on. Section and key are joined by "]" and upper-cased, so letter case does
    // not make two of one.
    auto obsolete = [&](std::string_view section, std::string_view key, std::string_view value,
                        const engine::EntryMarks* marks, int line) {
        const std::optional<std::string_view> source =
            marks && marks->source ? std::optional<std::string_view>(*marks->source) : std::nullopt;
        // Never translated, or a repeated key: nothing to keep.
        if (value == engine::kNoTranslation || (source && *source == value && !(marks && marks->kept)) ||
            !obsoleteKeys.insert(engine::UpperAsciiCopy(std::string(section) + "]" + std::string(key))).second)
            return;
        ExchangeEntry e;
        e.section = utf8(section);
        e.key = utf8(key);
        // Without a recorded source the translation stands in for it, so the field is filled even
        // for entries that carry no marks.
        e.source = utf8(source ? *source : value);
        e.translation = utf8(value);
        e.state.state = TranslationState::Obsolete;
        // Comments are passed on without their marker: "; text" loses two characters, ";text" only
        // one.
        if (marks)
            for (const std::string& c : marks->comments) e.state.comments.push_back(utf8(c.substr(c.starts_with("; ") ? 2 : 1)));
        e.line = line;
        doc.entries.push_back(std::move(e));
    };
    // Entries in the live sections come first, so they win over an entry with the same key that
    // the file already keeps as obsolete.
    for (const engine::LanguageFile::Section& section : file.Sections())
        for (const engine::LanguageFile::Entry& entry : section.entries)
            if (!entry.lookedUp && entry.hasValue) obsolete(section.name, entry.key, entry.value, file.Marks(entry), entry.line);
    for (const engine::LanguageFile::ObsoleteEntry& o : file.ObsoleteEntries())
        if (o.hasValue) obsolete(o.section, o.key, o.value, &o.marks, o.line);
    return doc;
}

// Each entry adds to one counter, chosen by its state; a new state needs a case of its own here,
// or its entries are left out of the totals.
StateCounts CountStates(const ExchangeDocument& document) {
    StateCounts c;
    for (const ExchangeEntry& e : document.entries) switch (e.state.state) {
            case TranslationState::Translated: ++c.translated; break;
            case TranslationState::Kept: ++c.kept; break;
            case TranslationState::ToReview: ++c.toReview; break;
            case TranslationState::Untranslated: ++c.untranslated; break;
            case TranslationState::Obsolete: ++c.obsolete; break;
        }
    return c;
}

}  // namespace vsk::exchange
