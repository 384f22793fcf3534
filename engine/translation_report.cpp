#include "engine/translation_report.h"

#include "engine/json_string.h"

namespace vsk::engine {
namespace {

struct Totals {
    std::size_t translated = 0, untranslated = 0, roundTripFailures = 0, changed = 0;
};

Totals Count(const TranslationReport& r) {
    Totals t;
    for (const FormReport& f : r.forms) {
        t.translated += f.translated.size();
        t.untranslated += f.untranslated.size();
        if (!f.roundTrip.empty()) ++t.roundTripFailures;
        if (f.changed) ++t.changed;
    }
    return t;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* Bool(bool b) { return b ? "true" : "false"; }

std::string JsonOrNull(const std::string& s) { return s.empty() ? "null" : JsonString(s); }

}  // namespace

const FormReport* TranslationReport::RunStopsAt() const {
    for (const FormReport& f : forms)
        if (!f.stop.empty()) return &f;
    return nullptr;
}

bool TranslationReport::AllWell() const {
    if (!languageFileFound || RunStopsAt() || !unlistedFolders.empty()) return false;
    for (const FormReport& f : forms)
        if (!f.roundTrip.empty()) return false;
    return true;
}

std::string ReportAsText(const TranslationReport& r) {
    std::string out;
    if (!r.languageFileFound) return "Language file not found!\n";
    out += "Language file: " + r.languageFile + "\n";
    if (!r.languageFileReading.empty()) out += "  read as: " + r.languageFileReading + "\n";
    for (const FormReport& f : r.forms) {
        out += "Form file: " + f.path + "\n";
        out += "  section: " + (f.section.empty() ? std::string("(none)") : f.section) + "\n";
        out += "  translated: " + std::to_string(f.translated.size()) + "\n";
        out += "  not translated: " + std::to_string(f.untranslated.size()) + "\n";
        for (const auto& u : f.untranslated)
            out += "    " + u.key + (u.markedNone ? " (#0)" : " (no entry)") + "\n";
        if (!f.stop.empty()) out += "  the run stops here: " + f.stop + "\n";
        if (!f.roundTrip.empty()) out += "  error: " + f.roundTrip + "\n";
    }
    if (!r.unlistedFolders.empty()) {
        out += "Folders that could not be listed (their forms are not reached):\n";
        for (const std::string& folder : r.unlistedFolders) out += "  " + folder + "\n";
    }
    if (!r.unusedEntries.empty()) {
        out += "Entries no form looks up:\n";
        std::string section;
        bool first = true;
        for (const UnusedEntry& e : r.unusedEntries) {
            if (first || e.section != section) out += "  [" + e.section + "]\n";
            first = false;
            section = e.section;
            out += "    " + e.key + " (line " + std::to_string(e.line) + ")\n";
        }
    }
    if (!r.unmatchedSections.empty()) {
        out += "Sections that match no form:\n";
        for (const UnmatchedSection& s : r.unmatchedSections)
            out += "  [" + s.section + "] (line " + std::to_string(s.line) + ", " +
                   Plural(static_cast<std::size_t>(s.entries), "entry", "entries") + ")\n";
    }
    Totals t = Count(r);
    out += "Summary: " + Plural(r.forms.size(), "form file", "form files") + " visited, " +
           std::to_string(t.changed) + " changed, " +
           Plural(t.translated, "text", "texts") + " translated, " + std::to_string(t.untranslated) +
           " not translated, " + Plural(r.unusedEntries.size(), "entry", "entries") + " unused, " +
           Plural(r.unmatchedSections.size(), "section", "sections") + " matching no form";
    if (t.roundTripFailures > 0)
        out += ", " + Plural(t.roundTripFailures, "form file", "form files") + " failing the round trip";
    if (!r.unlistedFolders.empty())
        out += ", " + Plural(r.unlistedFolders.size(), "folder", "folders") + " not listed";
    if (const FormReport* stop = r.RunStopsAt())
        out += "; the run would stop at " + stop->path + ": " + stop->stop + "\n";
    else
        out += "; the run would complete\n";
    return out;
}

std::string ReportAsJson(const TranslationReport& r) {
    std::string out = "{\n";
    out += "  \"languageFile\": " + JsonString(r.languageFile) + ",\n";
    out += "  \"folder\": " + JsonString(r.folder) + ",\n";
    out += "  \"languageFileFound\": " + std::string(Bool(r.languageFileFound)) + ",\n";
    out += "  \"languageFileReading\": " + JsonOrNull(r.languageFileReading) + ",\n";
    out += "  \"forms\": [";
    for (std::size_t i = 0; i < r.forms.size(); ++i) {
        const FormReport& f = r.forms[i];
        out += i ? ",\n    {" : "\n    {";
        out += "\"path\": " + JsonString(f.path);
        out += ", \"section\": " + JsonOrNull(f.section);
        out += ", \"translated\": [";
        for (std::size_t k = 0; k < f.translated.size(); ++k) out += (k ? ", " : "") + JsonString(f.translated[k]);
        out += "], \"untranslated\": [";
        for (std::size_t k = 0; k < f.untranslated.size(); ++k)
            out += std::string(k ? ", " : "") + "{\"key\": " + JsonString(f.untranslated[k].key) +
                   ", \"reason\": " + (f.untranslated[k].markedNone ? "\"#0\"" : "\"absent\"") + "}";
        out += "], \"stop\": " + JsonOrNull(f.stop);
        out += ", \"roundTripError\": " + JsonOrNull(f.roundTrip);
        out += ", \"changed\": " + std::string(Bool(f.changed)) + "}";
    }
    out += r.forms.empty() ? "],\n" : "\n  ],\n";
    out += "  \"unlistedFolders\": [";
    for (std::size_t i = 0; i < r.unlistedFolders.size(); ++i)
        out += std::string(i ? ", " : "") + JsonString(r.unlistedFolders[i]);
    out += "],\n";
    out += "  \"unusedEntries\": [";
    for (std::size_t i = 0; i < r.unusedEntries.size(); ++i) {
        const UnusedEntry& e = r.unusedEntries[i];
        out += std::string(i ? "," : "") + "\n    {\"section\": " + JsonString(e.section) +
               ", \"key\": " + JsonString(e.key) + ", \"line\": " + std::to_string(e.line) + "}";
    }
    out += r.unusedEntries.empty() ? "],\n" : "\n  ],\n";
    out += "  \"unmatchedSections\": [";
    for (std::size_t i = 0; i < r.unmatchedSections.size(); ++i) {
        const UnmatchedSection& s = r.unmatchedSections[i];
        out += std::string(i ? "," : "") + "\n    {\"section\": " + JsonString(s.section) +
               ", \"line\": " + std::to_string(s.line) + ", \"entries\": " + std::to_string(s.entries) + "}";
    }
    out += r.unmatchedSections.empty() ? "],\n" : "\n  ],\n";
    Totals t = Count(r);
    const FormReport* stop = r.RunStopsAt();
    out += "  \"summary\": {\"forms\": " + std::to_string(r.forms.size()) +
           ", \"changed\": " + std::to_string(t.changed) +
           ", \"translated\": " + std::to_string(t.translated) +
           ", \"untranslated\": " + std::to_string(t.untranslated) +
           ", \"unusedEntries\": " + std::to_string(r.unusedEntries.size()) +
           ", \"unmatchedSections\": " + std::to_string(r.unmatchedSections.size()) +
           ", \"roundTripErrors\": " + std::to_string(t.roundTripFailures) +
           ", \"unlistedFolders\": " + std::to_string(r.unlistedFolders.size()) +
           ", \"runCompletes\": " + Bool(r.languageFileFound && !stop) +
           ", \"runStopsAt\": " + (stop ? JsonString(stop->path) : std::string("null")) + "}\n";
    out += "}\n";
    return out;
}

}  // namespace vsk::engine
