#include "exchange/exchange_document.h"

#include <set>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "language/language_file.h"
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
        if (e.state.previousSource) e.state.previousSource = utf8(*e.state.previousSource);
        // A key no template offers is carried only where the file translates it.
        if (!t.offered && e.state.state == TranslationState::Untranslated) continue;
        if (e.state.state != TranslationState::Untranslated) e.translation = utf8(entry->value);
        if (entry) e.line = entry->line;
        doc.entries.push_back(std::move(e));
    }
    // What no form looks up any more, as the template keeps it at its end.
    std::set<std::string> obsoleteKeys;
    for (const engine::LanguageFile::Section& section : file.Sections())
        for (const engine::LanguageFile::Entry& entry : section.entries) {
            if (entry.lookedUp || !entry.hasValue || entry.value == engine::kNoTranslation) continue;
            const std::optional<std::string_view> source = file.RecordedSource(entry);
            // Never translated, or a repeated key: nothing to keep.
            if ((source && *source == entry.value) ||
                !obsoleteKeys.insert(engine::UpperAsciiCopy(section.name + "]" + std::string(entry.key))).second)
                continue;
            ExchangeEntry e;
            e.section = utf8(section.name);
            e.key = utf8(entry.key);
            e.source = utf8(source ? *source : entry.value);
            e.translation = utf8(entry.value);
            e.state.state = TranslationState::Obsolete;
            e.line = entry.line;
            doc.entries.push_back(std::move(e));
        }
    return doc;
}

StateCounts CountStates(const ExchangeDocument& document) {
    StateCounts c;
    for (const ExchangeEntry& e : document.entries) switch (e.state.state) {
            case TranslationState::Translated: ++c.translated; break;
            case TranslationState::ToReview: ++c.toReview; break;
            case TranslationState::Untranslated: ++c.untranslated; break;
            case TranslationState::Obsolete: ++c.obsolete; break;
        }
    return c;
}

}  // namespace vsk::exchange
