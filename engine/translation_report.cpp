#include "engine/translation_report.h"

#include "engine/json_string.h"

namespace vsk::engine {
namespace {

struct Totals {
    std::size_t translated = 0, sameAsForm = 0, untranslated = 0, roundTripFailures = 0, findings = 0, changed = 0;
    // Leaves cannotGive out, since those texts are already within untranslated and would be
    // counted twice.
    std::size_t LookedUp() const { return translated + sameAsForm + untranslated; }
};

Totals Count(const TranslationReport& r) {
    Totals t;
    t.findings = r.findings.size();
    for (const FormReport& f : r.forms) {
        t.translated += f.translated.size();
        t.sameAsForm += f.sameAsForm.size();
        t.untranslated += f.untranslated.size();
        t.findings += f.findings.size();
        if (!f.roundTrip.empty()) ++t.roundTripFailures;
        if (f.changed) ++t.changed;
    }
    return t;
}

// Points into the report instead of copying, so it is good only while the report stays alive and
// unchanged, here for the length of one AppendFindings call.
struct Placed {
    const Finding* finding;
    const std::string* where;  // the form file, or the language file
};

// Same-as-the-form findings of one form beyond this many are counted, not
// named, in the text report: a template run as it is has hundreds.
constexpr std::size_t kSameAsFormNamed = 8;

void AppendFindings(const TranslationReport& r, std::string& out) {
    std::vector<Placed> byKind[kFindingKinds];
    std::size_t total = 0;
    for (const FormReport& f : r.forms)
        for (const Finding& x : f.findings) byKind[static_cast<int>(x.kind)].push_back({&x, &f.path}), ++total;
    for (const Finding& x : r.findings) byKind[static_cast<int>(x.kind)].push_back({&x, &r.languageFile}), ++total;
    if (total == 0) return;
    out += "Findings (" + std::to_string(total) + "; none of them stops the run):\n";
    for (int k = 0; k < kFindingKinds; ++k) {
        const std::vector<Placed>& list = byKind[k];
        if (list.empty()) continue;
        out += "  " + std::string(FindingKindTitle(static_cast<FindingKind>(k))) + " (" +
               std::to_string(list.size()) + "):\n";
        if (static_cast<FindingKind>(k) == FindingKind::SameAsForm) {
            // One line per form: the keys, the first few by name.
            for (std::size_t i = 0; i < list.size();) {
                std::size_t j = i;
                while (j < list.size() && list[j].where == list[i].where) ++j;
                out += "    " + *list[i].where + ": ";
                for (std::size_t n = i; n < j && n < i + kSameAsFormNamed; ++n)
                    out += (n > i ? ", " : "") + list[n].finding->key + " (line " +
                           std::to_string(list[n].finding->line) + ")";
                if (j - i > kSameAsFormNamed) out += " and " + std::to_string(j - i - kSameAsFormNamed) + " more";
                out += "\n";
                i = j;
            }
            continue;
        }
        for (const Placed& p : list) {
            const Finding& x = *p.finding;
            out += "    " + *p.where;
            if (x.line > 0) out += ", line " + std::to_string(x.line);
            out += ": " + (x.key.empty() ? "[" + x.section + "]" : x.key) + ": " + x.reason + "\n";
        }
    }
}

std::string JsonFinding(const Finding& x, bool withSection) {
    std::string out = "{\"kind\": \"" + std::string(FindingKindName(x.kind)) + "\"";
    if (withSection) out += ", \"section\": " + JsonString(x.section);
    out += ", \"key\": " + (x.key.empty() ? std::string("null") : JsonString(x.key));
    out += ", \"line\": " + (x.line > 0 ? std::to_string(x.line) : std::string("null"));
    out += ", \"reason\": " + JsonString(x.reason) + "}";
    return out;
}

// Only 1 takes the singular: "1 entry", but "0 entries" and "2 entries".
std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Gives a plain C string, so a caller that joins it directly to a literal has to wrap it in
// std::string first: two pointers cannot be added.
const char* Bool(bool b) { return b ? "true" : "false"; }

std::string JsonOrNull(const std::string& s) { return s.empty() ? "null" : JsonString(s); }

}  // namespace

const char* FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::MisspeltSection: return "misspeltSection";
        case FindingKind::MisspeltKey: return "misspeltKey";
        case FindingKind::RepeatedSection: return "repeatedSection";
        case FindingKind::RepeatedKey: return "repeatedKey";
        case FindingKind::OddLine: return "oddLine";
        case FindingKind::AcceleratorConflict: return "acceleratorConflict";
        case FindingKind::Accelerator: return "accelerator";
        case FindingKind::Ellipsis: return "ellipsis";
        case FindingKind::Placeholders: return "placeholders";
        case FindingKind::Blanks: return "blanks";
        case FindingKind::LineBreak: return "lineBreak";
        case FindingKind::SameAsForm: return "sameAsForm";
        case FindingKind::Overflow: return "overflow";
        case FindingKind::Crowded: return "crowded";
    }
    return "";
}

const char* FindingKindTitle(FindingKind kind) {
    switch (kind) {
        case FindingKind::MisspeltSection: return "sections probably misspelt";
        case FindingKind::MisspeltKey: return "keys probably misspelt";
        case FindingKind::RepeatedSection: return "repeated sections";
        case FindingKind::RepeatedKey: return "repeated keys";
        case FindingKind::OddLine: return "lines that are no section, entry or comment";
        case FindingKind::AcceleratorConflict: return "accelerators used twice";
        case FindingKind::Accelerator: return "accelerators added or lost";
        case FindingKind::Ellipsis: return "ellipses added or lost";
        case FindingKind::Placeholders: return "placeholders that differ";
        case FindingKind::Blanks: return "blanks at either end added or lost";
        case FindingKind::LineBreak: return "line breaks added or lost";
        case FindingKind::SameAsForm: return "same as the form";
        case FindingKind::Overflow: return "texts too wide for their controls";
        case FindingKind::Crowded: return "texts that take 90-100% of their controls' room";
    }
    return "";
}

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
    AppendFindings(r, out);
    for (const FormReport& f : r.forms) {
        out += "Form file: " + f.path + "\n";
        out += "  section: " + (f.section.empty() ? std::string("(none)") : f.section) + "\n";
        out += "  looked up: " + std::to_string(f.translated.size() + f.sameAsForm.size() + f.untranslated.size()) + "\n";
        out += "  translated: " + std::to_string(f.translated.size()) + "\n";
        out += "  same as the form: " + std::to_string(f.sameAsForm.size()) + "\n";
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
           std::to_string(t.changed) + " changed, " + Plural(t.LookedUp(), "text", "texts") + " looked up, " +
           std::to_string(t.translated) + " translated, " + std::to_string(t.sameAsForm) + " same as the form, " +
           std::to_string(t.untranslated) +
           " not translated, " + Plural(r.unusedEntries.size(), "entry", "entries") + " unused, " +
           Plural(r.unmatchedSections.size(), "section", "sections") + " matching no form, " +
           Plural(t.findings, "finding", "findings");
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
        out += ", \"sameAsForm\": [";
        for (std::size_t k = 0; k < f.sameAsForm.size(); ++k) out += (k ? ", " : "") + JsonString(f.sameAsForm[k]);
        out += "], \"findings\": [";
        for (std::size_t k = 0; k < f.findings.size(); ++k)
            out += (k ? ",\n      " : "\n      ") + JsonFinding(f.findings[k], false);
        out += f.findings.empty() ? "]" : "\n    ]";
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
    out += "  \"findings\": [";
    for (std::size_t i = 0; i < r.findings.size(); ++i)
        out += std::string(i ? "," : "") + "\n    " + JsonFinding(r.findings[i], true);
    out += r.findings.empty() ? "],\n" : "\n  ],\n";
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
           ", \"runStopsAt\": " + (stop ? JsonString(stop->path) : std::string("null")) +
           ", \"lookedUp\": " + std::to_string(t.LookedUp()) + ", \"sameAsForm\": " + std::to_string(t.sameAsForm) +
           ", \"findings\": " + std::to_string(t.findings) + "}\n";
    out += "}\n";
    return out;
}

}  // namespace vsk::engine
