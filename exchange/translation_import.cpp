#include "exchange/translation_import.h"

#include <algorithm>
#include <map>

#include "formfile/form_file_look.h"
#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "language/language_file.h"
#include "review/language_template.h"
#include "exchange/po_file.h"
#include "exchange/tmx_file.h"
#include "exchange/xliff_file.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

std::string Folded(std::string_view section, std::string_view key) {
    return engine::UpperAsciiCopy(section) + "]" + engine::UpperAsciiCopy(key);
}

// UTF-8 text in the code page; nothing with the first character it cannot hold.
std::optional<std::string> InCodePage(std::string_view utf8, engine::CodePage codePage, char32_t& missing) {
    return engine::Utf8ToCodePage(utf8, codePage, &missing);
}

// Comment lines as the language file holds them, in the code page; a
// character it cannot hold becomes "?" (a comment has no run to stop).
std::vector<std::string> InCodePage(const std::vector<std::string>& lines, engine::CodePage codePage) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string text;
        for (std::size_t i = 0; i < line.size();) {
            char32_t c;
            if (!engine::NextUtf8(line, i, c)) {
                ++i;
                c = '?';
            }
            const std::optional<unsigned char> b = c < 32 ? std::nullopt : engine::FromUnicode(codePage, c);
            text += b ? static_cast<char>(*b) : '?';
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::string CharacterName(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return std::string(hex) + " \"" + engine::Utf8Of(c) + "\"";
}

std::string Shown(std::string_view text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\\n") : ch == '\r' ? std::string("\\r") : std::string(1, ch);
    if (out.size() > 60) out = out.substr(0, 57) + "...";
    return out;
}

std::vector<ImportedEntry> FromPo(std::string_view text, const std::string& name,
                                  std::optional<engine::CodePage>* recordedCodePage,
                                  std::vector<std::string>* headerComments) {
    const PoFile po = ReadPo(text, name);
    if (headerComments) *headerComments = po.headerComments;
    if (recordedCodePage)
        if (const std::optional<std::string> cp = PoHeaderField(po.header, "X-Vesko-Code-Page"))
            *recordedCodePage = engine::ParseCodePage(*cp);
    std::vector<ImportedEntry> entries;
    for (const PoMessage& m : po.messages) {
        ImportedEntry e;
        e.line = m.line;
        if (!m.context || !SplitEntryContext(*m.context, e.section, e.key)) {
            e.key = m.context.value_or("");
        }
        e.source = m.id;
        e.translation = m.str;
        if (m.obsolete)
            e.state = TranslationState::Obsolete;
        else if (m.str.empty())
            e.state = TranslationState::Untranslated;
        else if (m.fuzzy)
            e.state = TranslationState::ToReview;
        else
            e.state = TranslationState::Translated;
        e.previousSource = m.previousId;
        e.comments = m.translatorComments;
        entries.push_back(std::move(e));
    }
    return entries;
}

// What a file that is neither looks like, for the refusal.
std::string WhatItIs(std::string_view text) {
    std::string_view t = text;
    if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
    if (t.starts_with("\xFF\xFE") || t.starts_with("\xFE\xFF")) return "UTF-16 text (save it as UTF-8)";
    if (formfile::LooksLikeBinaryForm(t)) return "a binary form file";
    for (char ch : t.substr(0, 512))
        if (ch == '\0') return "binary data";
    std::size_t at = t.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return "empty";
    t.remove_prefix(at);
    if (t.starts_with("[") || t.starts_with(";")) return "a language file (INI): use it as it is";
    if (t.starts_with("object ") || t.starts_with("inherited ")) return "a form's text form";
    if (t.starts_with("<")) return "XML that is neither XLIFF nor TMX";
    return "text that begins \"" + Shown(t.substr(0, std::min<std::size_t>(t.find('\n'), 40))) + "\"";
}

}  // namespace

const char* ExchangeFormatName(ExchangeFormat format) {
    switch (format) {
        case ExchangeFormat::Po: return "PO";
        case ExchangeFormat::Xliff: return "XLIFF";
        case ExchangeFormat::Tmx: return "TMX";
    }
    return "?";
}

ExchangeFormat DetectExchangeFormat(std::string_view text, const std::string& name) {
    if (LooksLikePo(text)) return ExchangeFormat::Po;
    if (std::optional<std::string> root = XmlRootName(text)) {
        if (*root == "xliff") return ExchangeFormat::Xliff;
        if (*root == "tmx") return ExchangeFormat::Tmx;
    }
    // The file as a whole is of the wrong kind: no line of it is to blame.
    EReadError e(name + " is neither PO nor XLIFF: it is " + WhatItIs(text));
    e.file = name;
    throw e;
}

std::vector<ImportedEntry> ReadExchangeEntries(std::string_view text, const std::string& name, ExchangeFormat format,
                                              std::optional<engine::CodePage>* recordedCodePage,
                                              std::vector<std::string>* headerComments) {
    switch (format) {
        case ExchangeFormat::Po: return FromPo(text, name, recordedCodePage, headerComments);
        case ExchangeFormat::Xliff: return ReadXliff(text, name);
        case ExchangeFormat::Tmx: return ReadTmx(text, name);
    }
    return {};
}

ImportResult ImportTranslation(std::string_view text, const std::string& name, const std::string& folder,
                               engine::CodePage codePage, platform::FileSystem* files) {
    ImportResult result;
    result.format = DetectExchangeFormat(text, name);
    if (result.format == ExchangeFormat::Tmx) {
        EReadError e(name + " is a translation memory (TMX), which names no keys: give it to check or template as --memory");
        e.file = name;
        throw e;
    }
    std::vector<std::string> headerComments;
    const std::vector<ImportedEntry> entries =
        ReadExchangeEntries(text, name, result.format, &result.recordedCodePage, &headerComments);
    // What the forms look up now, and their texts.
    const engine::LanguageTemplate forms = engine::MakeLanguageTemplate(folder, files, nullptr, codePage);
    result.failures = forms.failures;
    std::map<std::string, const engine::TemplateEntry*> byKey;
    for (const engine::TemplateEntry& t : forms.entries) byKey.try_emplace(Folded(t.section, t.key), &t);

    // The lines of each key the file translates, and per section the
    // entries no form looks up any more.
    std::map<std::string, std::string> lines;     // folded section and key -> lines
    std::map<std::string, std::string> obsolete;  // folded section -> lines
    std::map<std::string, std::string> obsoleteSections;  // folded section -> name
    std::map<std::string, int> seen;
    // An entry without a key stands for every key whose form text is its
    // source (in the form files it names): the same text, the same translation.
    std::vector<ImportedEntry> keyed;
    std::vector<bool> taken(forms.entries.size());
    for (const ImportedEntry& e : entries) {
        if (!e.section.empty() || e.state == TranslationState::Obsolete) {
            keyed.push_back(e);
            continue;
        }
        // The units come in the order of the keys: the n-th unit of a text
        // is the n-th key that holds it.
        bool matched = false;
        for (std::size_t i = 0; i < forms.entries.size() && !matched; ++i) {
            const engine::TemplateEntry& t = forms.entries[i];
            if (!t.offered || taken[i] || engine::CodePageToUtf8(t.formText, codePage) != e.source) continue;
            if (!e.files.empty() && std::find(e.files.begin(), e.files.end(), t.files.front()) == e.files.end()) continue;
            ImportedEntry k = e;
            k.section = engine::CodePageToUtf8(t.section, codePage);
            k.key = engine::CodePageToUtf8(t.key, codePage);
            keyed.push_back(std::move(k));
            matched = taken[i] = true;
        }
        if (!matched) result.findings.push_back({e.line, "", e.key, "it names no key, and no form has its text "" + Shown(e.source) + """});
    }
    for (const ImportedEntry& e : keyed) {
        auto report = [&](const std::string& reason) { result.findings.push_back({e.line, e.section, e.key, reason}); };
        char32_t missing = 0;
        const std::optional<std::string> section = InCodePage(e.section, codePage, missing);
        const std::optional<std::string> key = section ? InCodePage(e.key, codePage, missing) : std::nullopt;
        if (!key) {
            report("its section or key holds " + CharacterName(missing) + ", which " + engine::CodePageName(codePage) +
                   " cannot hold");
            continue;
        }
        if (e.state == TranslationState::Obsolete) {
            if (e.section.empty()) continue;
            std::optional<std::string> value = InCodePage(e.translation, codePage, missing);
            std::optional<std::string> source = InCodePage(e.source, codePage, missing);
            if (!value || !source || !engine::WhyNotAnIniValue(*value).empty()) continue;
            ++result.obsolete;
            // Kept as the template keeps what no form looks up: commented out, at the end.
            const std::string folded = engine::UpperAsciiCopy(*section);
            obsoleteSections.try_emplace(folded, *section);
            // One exported without a recorded source has its value as msgid:
            // it records none again, or it would read as never translated.
            std::string lines = EntryLines(*key, *source, *value, {TranslationState::Translated, std::nullopt, InCodePage(e.comments, codePage)});
            if (const std::size_t at = lines.find(";~ source: "); *source == *value && at != std::string::npos)
                lines.erase(at, lines.find("\r\n", at) + 2 - at);
            obsolete[folded] += lines;
            continue;
        }
        const std::string folded = Folded(*section, *key);
        auto t = byKey.find(folded);
        if (t == byKey.end()) {
            report("no form looks up this key" +
                   std::string(e.translation.empty() ? "" : ": its translation \"" + Shown(e.translation) + "\" is not used"));
            continue;
        }
        if (auto [at, fresh] = seen.try_emplace(folded, e.line); !fresh) {
            report("given twice (also on line " + std::to_string(at->second) + "): the first is used");
            continue;
        }
        const engine::TemplateEntry& form = *t->second;
        const std::string formText = engine::CodePageToUtf8(form.formText, codePage);
        EntryState state{e.state, std::nullopt, InCodePage(e.comments, codePage)};
        if (state.state == TranslationState::Untranslated) {
            ++result.untranslated;
            if (e.source != formText) report("its source \"" + Shown(e.source) + "\" is not the form's text \"" + Shown(formText) + "\"");
            continue;  // the template offers the form's text
        }
        std::optional<std::string> value = InCodePage(e.translation, codePage, missing);
        if (!value) {
            report("its translation holds " + CharacterName(missing) + ", which " + engine::CodePageName(codePage) +
                   " cannot hold: not taken");
            continue;
        }
        if (std::string why = engine::WhyNotAnIniValue(*value); !why.empty()) {
            report("its translation cannot stand on a language file line (" + why.substr(why.find(' ') + 1) + "): not taken");
            continue;
        }
        // A translation made for another text than the form's is one to
        // review: the text it was made for is recorded.
        std::string_view madeFor = e.source;
        if (e.source != formText) {
            report("its source \"" + Shown(e.source) + "\" is not the form's text \"" + Shown(formText) +
                   "\": taken as a translation to review");
            state.state = TranslationState::ToReview;
        } else if (state.state == TranslationState::ToReview && e.previousSource) {
            madeFor = *e.previousSource;
        }
        if (state.state == TranslationState::ToReview && madeFor != formText)
            if (std::optional<std::string> previous = InCodePage(madeFor, codePage, missing)) state.previousSource = *previous;
        // The form's text as its translation: kept on purpose, as the tools
        // count it translated.
        if (state.state == TranslationState::Translated && *value == form.formText) state.state = TranslationState::Kept;
        if (state.state == TranslationState::ToReview)
            ++result.toReview;
        else if (state.state == TranslationState::Kept)
            ++result.kept;
        else
            ++result.translated;
        lines[folded] = EntryLines(form.key, form.formText, *value, state);
    }
    // Every key the template offers, in its order: the translations, and the
    // others as still to translate, so that none is taken for a new key.
    // The language file's header first, where the template takes it from.
    std::string built;
    for (const std::string& c : InCodePage(headerComments, codePage)) built += (c.empty() ? ";" : "; " + c) + "\r\n";
    std::string section;
    bool begun = false;
    auto endSection = [&] {
        if (!begun) return;
        const std::string folded = engine::UpperAsciiCopy(section);
        if (auto o = obsolete.find(folded); o != obsolete.end()) {
            built += o->second;
            obsolete.erase(o);
        }
    };
    for (const engine::TemplateEntry& t : forms.entries) {
        if (!begun || engine::UpperAsciiCopy(t.section) != engine::UpperAsciiCopy(section)) {
            endSection();
            section = t.section;
            begun = true;
            built += "[" + section + "]\r\n";
        }
        if (auto l = lines.find(Folded(t.section, t.key)); l != lines.end())
            built += l->second;
        else if (t.offered)
            built += EntryLines(t.key, t.formText, t.formText, {});
    }
    endSection();
    for (const auto& [folded, text] : obsolete) built += "[" + obsoleteSections[folded] + "]\r\n" + text;
    const engine::LanguageFile file = engine::LanguageFile::Parse(built, name);
    result.text = engine::MakeLanguageTemplate(folder, files, &file, codePage).text;
    return result;
}

}  // namespace vsk::exchange
