/*
 * Turns a filled TranslationReport into text for people or JSON for programs, and works out from
 * it how far the run gets. ReportAsText and ReportAsJson walk the report from front to back,
 * append to one string and take their sums from Count, so the two agree on the figures. RunStopsAt
 * and FormsReached read the stop texts of the language file and the forms, and both outputs use
 * them to tell reached forms from the rest. A table checked at compile time gives each finding
 * kind its JSON name and its heading. The report itself is only read.
 */
#include "review/translation_report.h"

#include "review/json_string.h"
#include "review/name_escaping.h"

#include <iterator>

namespace vsk::engine {
namespace {

// Sums over the whole report. cannotGive is a part of untranslated, not a group beside it, so
// anything that adds the groups up must leave it out, as LookedUp does.
struct Totals {
    std::size_t translated = 0, sameAsForm = 0, untranslated = 0, cannotGive = 0, roundTripFailures = 0,
                findings = 0, changed = 0, heldBack = 0;
    // With 12 translated, 3 same as the form, 4 untranslated (1 of them in cannotGive) and 2 held
    // back, this gives 21.
    std::size_t LookedUp() const { return translated + sameAsForm + untranslated + heldBack; }
};

Totals Count(const TranslationReport& r) {
    Totals t;
    // Starts with the findings that belong to no form; the loop adds those of each form.
    t.findings = r.findings.size();
    const std::size_t reached = r.FormsReached();
    for (std::size_t i = 0; i < r.forms.size(); ++i) {
        const FormReport& f = r.forms[i];
        t.translated += f.translated.size();
        t.sameAsForm += f.sameAsForm.size();
        t.untranslated += f.untranslated.size();
        t.heldBack += f.heldBack.size();
        // The bool adds 0 or 1, so cannotGive never exceeds untranslated and the outputs can
        // subtract it without wrapping.
        for (const auto& u : f.untranslated) t.cannotGive += !u.cannotGive.empty();
        t.findings += f.findings.size();
        if (!f.roundTrip.empty()) ++t.roundTripFailures;
        // A form after the one the run stops at keeps its old content.
        if (f.changed && i < reached) ++t.changed;
    }
    return t;
}

// The kinds, in the order of the enumeration: the name in JSON and the
// heading in the text report.
struct KindNames {
    FindingKind kind;
    const char* name;
    const char* title;
};
// FindingKindName and FindingKindTitle use the enumeration's value as the index here, so a new
// kind needs its row at the same position. The names go into the JSON, where a renamed one would
// no longer match what its readers look for; the titles appear only as headings.
constexpr KindNames kKinds[] = {
    {FindingKind::MisspeltSection, "misspeltSection", "sections probably misspelt"},
    {FindingKind::MisspeltKey, "misspeltKey", "keys probably misspelt"},
    {FindingKind::RepeatedSection, "repeatedSection", "repeated sections"},
    {FindingKind::RepeatedKey, "repeatedKey", "repeated keys"},
    {FindingKind::OddLine, "oddLine", "lines that are no section, entry or comment"},
    {FindingKind::Unreadable, "unreadable", "bytes the file's encoding cannot read, NUL characters"},
    {FindingKind::Unencodable, "unencodable", "characters the code page cannot hold"},
    {FindingKind::UnbalancedQuote, "unbalancedQuote", "quotes without their partner"},
    {FindingKind::InlineComment, "inlineComment", "values that end in what looks like a comment"},
    {FindingKind::EmptyValue, "emptyValue", "empty values (they erase the form's text)"},
    {FindingKind::SharedKey, "sharedKey", "keys that places with different texts share"},
    {FindingKind::Inconsistent, "inconsistent", "texts translated in different ways"},
    {FindingKind::AcceleratorConflict, "acceleratorConflict", "accelerators used twice"},
    {FindingKind::Accelerator, "accelerator", "accelerators added or lost"},
    {FindingKind::Ellipsis, "ellipsis", "ellipses added or lost"},
    {FindingKind::Placeholders, "placeholders", "placeholders that differ"},
    {FindingKind::Blanks, "blanks", "blanks at either end added or lost"},
    {FindingKind::HintParts, "hintParts", "hint parts (short|long) added or lost"},
    {FindingKind::LineBreak, "lineBreak", "line breaks added or lost"},
    {FindingKind::Spelling, "spelling", "words the dictionary does not know"},
    {FindingKind::SourceChanged, "sourceChanged", "sources changed since the translation"},
    {FindingKind::SameAsForm, "sameAsForm", "same as the form"},
    {FindingKind::Overflow, "overflow", "texts too wide for their controls"},
    {FindingKind::Crowded, "crowded", "texts that fit their controls with under 4 pixels to spare, touching the frame"},
};
static_assert(std::size(kKinds) == kFindingKinds, "a name and a heading for every kind");

// Two swapped rows would still compile and put one kind's findings under the other's heading,
// which the check of the size alone cannot notice.
constexpr bool KindsInOrder() {
    for (int k = 0; k < kFindingKinds; ++k)
        if (static_cast<int>(kKinds[k].kind) != k) return false;
    return true;
}
static_assert(KindsInOrder(), "the table follows the enumeration");

// Points into the report instead of copying, so it is valid only while that report stays alive and
// unchanged. The address in where also tells the forms apart when findings are grouped.
struct Placed {
    const Finding* finding;
    const std::string* where;  // the form file, or the language file
};

// Same-as-the-form findings of one form beyond this many are counted, not
// named, in the text report: a template run as it is has hundreds.
constexpr std::size_t kSameAsFormNamed = 8;

// Lists the findings by kind, in the order of the enumeration. Within a kind those of the forms
// come first, in report order, then those kept for the language file. Without any finding nothing
// is written, not even the heading.
void AppendFindings(const TranslationReport& r, std::string& out) {
    // The kind is used directly as the index, so it has to be one of the kFindingKinds values.
    std::vector<Placed> byKind[kFindingKinds];
    std::size_t total = 0;
    for (const FormReport& f : r.forms)
        for (const Finding& x : f.findings) byKind[static_cast<int>(x.kind)].push_back({&x, &f.path}), ++total;
    for (const Finding& x : r.findings) byKind[static_cast<int>(x.kind)].push_back({&x, &r.languageFile}), ++total;
    if (total == 0) return;
    // The language file's characters and bytes that no form can take are
    // the one kind of finding the run stops on (before any form).
    const bool stopping = !byKind[static_cast<int>(FindingKind::Unreadable)].empty() ||
                          !byKind[static_cast<int>(FindingKind::Unencodable)].empty();
    // The wording follows from the kinds found, not from languageFileStop.
    out += "Findings (" + std::to_string(total) +
           (stopping ? "; the run stops on the language file's characters and bytes, on none of the others):\n"
                     : "; none of them stops the run):\n");
    for (int k = 0; k < kFindingKinds; ++k) {
        const std::vector<Placed>& list = byKind[k];
        if (list.empty()) continue;
        out += "  " + std::string(FindingKindTitle(static_cast<FindingKind>(k))) + " (" +
               std::to_string(list.size()) + "):\n";
        if (static_cast<FindingKind>(k) == FindingKind::SameAsForm) {
            // One line per form: the keys, the first few by name.
            for (std::size_t i = 0; i < list.size();) {
                // Finds the end of the stretch that belongs to one form. Comparing addresses is
                // enough, because all findings of a form were added one after another with the
                // same &f.path.
                std::size_t j = i;
                while (j < list.size() && list[j].where == list[i].where) ++j;
                out += "    " + EscapeName(*list[i].where) + ": ";
                // With 11 findings in a form, 8 are named and " and 3 more" follows; with 8 or
                // fewer there is no such ending.
                for (std::size_t n = i; n < j && n < i + kSameAsFormNamed; ++n)
                    out += (n > i ? ", " : "") + list[n].finding->key + " (line " +
                           std::to_string(list[n].finding->line) + ")";
                if (j - i > kSameAsFormNamed) out += " and " + std::to_string(j - i - kSameAsFormNamed) + " more";
                out += "\n";
                // Goes on at the next form's first finding. j is at least i + 1, so the loop
                // always advances.
                i = j;
            }
            // This kind is done; the loop below would list each of its findings a second time.
            continue;
        }
        for (const Placed& p : list) {
            const Finding& x = *p.finding;
            out += "    " + EscapeName(*p.where);
            // A line of 0 means that the finding has no line, and the part is left out.
            if (x.line > 0) out += ", line " + std::to_string(x.line);
            // A finding without a key is about a section, so the section's name in brackets takes
            // the key's place.
            out += ": " + (x.key.empty() ? "[" + x.section + "]" : x.key) + ": " + x.reason + "\n";
        }
    }
}

// Writes one finding as a JSON object. ReportAsJson passes true for the report's own findings and
// false for a form's, because the form's object already names the section.
std::string JsonFinding(const Finding& x, bool withSection) {
    std::string out = "{\"kind\": \"" + std::string(FindingKindName(x.kind)) + "\"";
    if (withSection) out += ", \"section\": " + JsonText(x.section);
    // The key and the line are present in every object, as null where the finding has none, so a
    // reader need not take "" or 0 for a value.
    out += ", \"key\": " + (x.key.empty() ? std::string("null") : JsonText(x.key));
    out += ", \"line\": " + (x.line > 0 ? std::to_string(x.line) : std::string("null"));
    out += ", \"reason\": " + JsonText(x.reason);
    // The word, its column and the suggestions come together or not at all. The suggestions may
    // still be an empty array.
    if (!x.word.empty()) {
        out += ", \"word\": " + JsonText(x.word) + ", \"column\": " + std::to_string(x.column) + ", \"suggestions\": [";
        for (std::size_t i = 0; i < x.suggestions.size(); ++i) out += (i ? ", " : "") + JsonText(x.suggestions[i]);
        out += "]";
    }
    out += "}";
    return out;
}

// Only 1 takes the singular: 0 gives "0 words", 1 gives "1 word".
std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// JSON wants the words true and false, where std::to_string would give 1 and 0.
const char* Bool(bool b) { return b ? "true" : "false"; }

// For the fields written through this, an empty string means that there is nothing to tell, and
// JSON says so with null.
std::string JsonOrNull(const std::string& s) { return s.empty() ? "null" : JsonText(s); }

// These are fixed words for programs; ReportAsText words the same flag in its own way.
const char* HeldBackReason(const FormReport::HeldBack& h) { return h.carriedByText ? "carriedByText" : "changed"; }

// "12 translated (30 words)": the words where there are entries.
std::string Counted(const StateCount& c, const char* state) {
    // Zero entries give just "0 obsolete", without a bracket. StatesText relies on this bracket
    // being there exactly when entries is above zero.
    std::string out = std::to_string(c.entries) + " " + state;
    if (c.entries > 0) out += " (" + Plural(c.words, "word", "words") + ")";
    return out;
}

// "12 translated (30 words), 2 to review (5 words; 1 changed, 1 carried by its text), ..."
std::string StatesText(const StateCounts& c) {
    // The part to review has to come last in this first piece, because the next step reopens its
    // bracket.
    std::string out = Counted(c.translated, "translated") + ", " + Counted(c.toReview, "to review");
    if (c.toReview.entries > 0) {
        // Takes off the ")" that Counted wrote, so "2 to review (5 words)" can go on as "2 to
        // review (5 words; 1 changed, ...". Without the test for entries there would be no
        // bracket, and the "w" of "review" would be lost.
        out.pop_back();
        out += "; " + std::to_string(c.changed.entries) + " changed, " + std::to_string(c.carriedByText.entries) +
               " carried by their text)";
    }
    return out + ", " + Counted(c.stillToTranslate, "still to translate") + ", " + Counted(c.kept, "kept on purpose") +
           ", " + Counted(c.obsolete, "obsolete");
}

std::string JsonCount(const StateCount& c) {
    return "{\"entries\": " + std::to_string(c.entries) + ", \"words\": " + std::to_string(c.words) + "}";
}

// toReviewChanged and toReviewCarriedByText break down toReview, as the bracket in StatesText
// does, so a reader who adds up the states must leave them out.
std::string JsonStates(const StateCounts& c) {
    return "{\"translated\": " + JsonCount(c.translated) + ", \"toReview\": " + JsonCount(c.toReview) +
           ", \"toReviewChanged\": " + JsonCount(c.changed) +
           ", \"toReviewCarriedByText\": " + JsonCount(c.carriedByText) +
           ", \"stillToTranslate\": " + JsonCount(c.stillToTranslate) + ", \"kept\": " + JsonCount(c.kept) +
           ", \"obsolete\": " + JsonCount(c.obsolete) + "}";
}

}  // namespace

const char* FindingKindName(FindingKind kind) {
    // A value outside the enumeration gives an empty string instead of an access beyond the table.
    // The same holds for the title below.
    const int k = static_cast<int>(kind);
    return k >= 0 && k < kFindingKinds ? kKinds[k].name : "";
}

const char* FindingKindTitle(FindingKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < kFindingKinds ? kKinds[k].title : "";
}

// Null has two meanings: no form stops the run, or the language file stops it before any form.
// Callers that must tell them apart look at languageFileStop first. The pointer leads into forms
// and is valid only as long as that vector is not changed.
const FormReport* TranslationReport::RunStopsAt() const {
    if (!languageFileStop.empty()) return nullptr;
    // The first form with a stop decides; a stop in a later form has no effect, since the run does
    // not get there.
    for (const FormReport& f : forms)
        if (!f.stop.empty()) return &f;
    return nullptr;
}

// The form that stops the run counts as reached. If forms[2] is the first with a stop, the result
// is 3, and callers test i < 3 for reached forms.
std::size_t TranslationReport::FormsReached() const {
    if (!languageFileStop.empty()) return 0;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (!forms[i].stop.empty()) return i + 1;
    return forms.size();
}

// Stricter than "runCompletes" in the JSON: folders that could not be listed and failed round
// trips count as well. Findings, untranslated texts and held back translations do not.
bool TranslationReport::AllWell() const {
    // languageFileStop needs its own test, because RunStopsAt returns null in that case too.
    if (!languageFileFound || !languageFileStop.empty() || RunStopsAt() || !unlistedFolders.empty()) return false;
    for (const FormReport& f : forms)
        if (!f.roundTrip.empty()) return false;
    return true;
}

// Goes from the language file and the findings to each form, then to the lists that belong to no
// form, and ends with the summary.
std::string ReportAsText(const TranslationReport& r) {
    std::string out;
    // Without a language file this line is the whole text. ReportAsJson writes its full object
    // even then, with languageFileFound set to false.
    if (!r.languageFileFound) return "Language file not found!\n";
    out += "Language file: " + EscapeName(r.languageFile) + "\n";
    if (!r.languageFileReading.empty()) out += "  read as: " + r.languageFileReading + "\n";
    if (!r.languageFileStop.empty()) out += "  the run stops here, before any form: " + EscapeName(r.languageFileStop) + "\n";
    AppendFindings(r, out);
    // Taken once before the loop, since each call searches the forms from the start.
    const std::size_t reached = r.FormsReached();
    for (std::size_t i = 0; i < r.forms.size(); ++i) {
        const FormReport& f = r.forms[i];
        out += "Form file: " + EscapeName(f.path) + "\n";
        if (i >= reached) out += "  not reached: the run stops before it, and it keeps its old content\n";
        out += "  section: " + (f.section.empty() ? std::string("(none)") : f.section) + "\n";
        // The same four lists that Totals::LookedUp adds up, here for one form.
        out += "  looked up: " +
               std::to_string(f.translated.size() + f.sameAsForm.size() + f.untranslated.size() + f.heldBack.size()) +
               "\n";
        out += "  translated: " + std::to_string(f.translated.size()) + "\n";
        out += "  same as the form: " + std::to_string(f.sameAsForm.size()) + "\n";
        out += "  not translated: " + std::to_string(f.untranslated.size()) + "\n";
        // The bracket gives the reason: "#0" where markedNone is set, otherwise "no entry",
        // followed by the cannotGive text if there is one.
        for (const auto& u : f.untranslated)
            out += "    " + u.key + (u.markedNone ? " (#0" : " (no entry") +
                   (u.cannotGive.empty() ? std::string() : "; no language file can give it: " + u.cannotGive) + ")\n";
        if (!f.heldBack.empty()) {
            out += "  held back for review (the form keeps its text): " + std::to_string(f.heldBack.size()) + "\n";
            for (const FormReport::HeldBack& h : f.heldBack)
                out += "    " + h.key + " (line " + std::to_string(h.line) + ", " +
                       (h.carriedByText ? "carried by its text" : "its source changed") + ")\n";
        }
        // The states are shown only for a form with a section; the JSON has them for every form.
        if (!f.section.empty()) out += "  entries: " + StatesText(f.states) + "\n";
        if (!f.stop.empty()) out += "  the run stops here: " + EscapeName(f.stop) + "\n";
        if (!f.roundTrip.empty()) out += "  error: " + EscapeName(f.roundTrip) + "\n";
    }
    if (!r.unlistedFolders.empty()) {
        out += "Folders that could not be listed (their forms are not reached):\n";
        for (const std::string& folder : r.unlistedFolders) out += "  " + EscapeName(folder) + "\n";
    }
    if (!r.unusedEntries.empty()) {
        out += "Entries no form looks up:\n";
        std::string section;
        // The first entry needs its heading even when its section is empty, and an empty name
        // would compare equal to the initial value of section.
        bool first = true;
        for (const UnusedEntry& e : r.unusedEntries) {
            // A heading is written whenever the section differs from that of the entry before.
            // Entries of one section must therefore stand together in unusedEntries to share one
            // heading.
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
    // r.states is printed as the report holds it, not added up from the forms' states: a key that
    // two forms share would count twice in such a sum.
    out += "Entries of all forms, each key once: " + StatesText(r.states) + "\n";
    // The untranslated figure is split only when some texts cannot be given: 12 with 3 of those
    // reads "12 not translated (9 still to translate, 3 that no language file can give)".
    out += "Summary: " + Plural(r.forms.size(), "form file", "form files") + " visited, " +
           std::to_string(t.changed) + " changed, " + Plural(t.LookedUp(), "text", "texts") + " looked up, " +
           std::to_string(t.translated) + " translated, " + std::to_string(t.sameAsForm) + " same as the form, " +
 std::to_string(t.untranslated) + " not translated" +
           (t.cannotGive == 0 ? std::string()
                              : " (" + std::to_string(t.untranslated - t.cannotGive) + " still to translate, " +
                                    std::to_string(t.cannotGive) + " that no language file can give)") +
           ", " + Plural(r.unusedEntries.size(), "entry", "entries") + " unused, " +
           Plural(r.unmatchedSections.size(), "section", "sections") + " matching no form, " +
           Plural(t.findings, "finding", "findings");
    // This part and the next two appear only when there is something to count, unlike the figures
    // above, which are printed even when they are 0.
    if (t.heldBack > 0) out += ", " + Plural(t.heldBack, "translation", "translations") + " held back for review";
    if (t.roundTripFailures > 0)
        out += ", " + Plural(t.roundTripFailures, "form file", "form files") + " failing the round trip";
    if (!r.unlistedFolders.empty())
        out += ", " + Plural(r.unlistedFolders.size(), "folder", "folders") + " not listed";
    // The language file has to be asked first. RunStopsAt returns null when it stops the run, and
    // the last branch would then say that the run completes.
    if (!r.languageFileStop.empty())
        out += "; the run would stop on the language file before any form: " + r.languageFileStop + "\n";
    else if (const FormReport* stop = r.RunStopsAt())
        out += "; the run would stop at " + EscapeName(stop->path) + ": " + EscapeName(stop->stop) + "\n";
    else
        out += "; the run would complete\n";
    return out;
}

// Builds the JSON by hand, so each list has to place its own commas and brackets. Names and texts
// go through JsonText, and optional ones through JsonOrNull.
std::string ReportAsJson(const TranslationReport& r) {
    std::string out = "{\n";
    out += "  \"languageFile\": " + JsonText(r.languageFile) + ",\n";
    out += "  \"folder\": " + JsonText(r.folder) + ",\n";
    out += "  \"languageFileFound\": " + std::string(Bool(r.languageFileFound)) + ",\n";
    out += "  \"languageFileReading\": " + JsonOrNull(r.languageFileReading) + ",\n";
    out += "  \"languageFileStop\": " + JsonOrNull(r.languageFileStop) + ",\n";
    out += "  \"forms\": [";
    const std::size_t reached = r.FormsReached();
    for (std::size_t i = 0; i < r.forms.size(); ++i) {
        const FormReport& f = r.forms[i];
        // The comma goes before every element but the first, which leaves none after the last,
        // where JSON allows no comma. The other lists do the same.
        out += i ? ",\n    {" : "\n    {";
        out += "\"path\": " + JsonText(f.path);
        out += ", \"section\": " + JsonOrNull(f.section);
        out += ", \"translated\": [";
        for (std::size_t k = 0; k < f.translated.size(); ++k) out += (k ? ", " : "") + JsonText(f.translated[k]);
        out += "], \"untranslated\": [";
        // The separator is wrapped in std::string because two literals cannot be added with +.
        // Where JsonText follows directly, its result already makes the sum a string.
        for (std::size_t k = 0; k < f.untranslated.size(); ++k)
            out += std::string(k ? ", " : "") + "{\"key\": " + JsonText(f.untranslated[k].key) +
                   ", \"reason\": " + (f.untranslated[k].markedNone ? "\"#0\"" : "\"absent\"") +
                   ", \"cannotGive\": " + JsonOrNull(f.untranslated[k].cannotGive) + "}";
        out += "], \"stop\": " + JsonOrNull(f.stop);
        out += ", \"roundTripError\": " + JsonOrNull(f.roundTrip);
        out += ", \"sameAsForm\": [";
        for (std::size_t k = 0; k < f.sameAsForm.size(); ++k) out += (k ? ", " : "") + JsonText(f.sameAsForm[k]);
        out += "], \"findings\": [";
        for (std::size_t k = 0; k < f.findings.size(); ++k)
            out += (k ? ",\n      " : "\n      ") + JsonFinding(f.findings[k], false);
        out += f.findings.empty() ? "]" : "\n    ]";
        // The two are independent here: a form behind the stop can be changed and not reached, and
        // Count leaves it out of the changed forms.
        out += ", \"changed\": " + std::string(Bool(f.changed)) + ", \"reached\": " + Bool(i < reached);
        out += ", \"heldBack\": [";
        for (std::size_t k = 0; k < f.heldBack.size(); ++k)
            out += std::string(k ? ", " : "") + "{\"key\": " + JsonText(f.heldBack[k].key) +
                   ", \"line\": " + std::to_string(f.heldBack[k].line) + ", \"reason\": \"" +
                   HeldBackReason(f.heldBack[k]) + "\"}";
        out += "], \"states\": " + JsonStates(f.states) + "}";
    }
    // An empty list closes on its own line as "[]"; otherwise the bracket goes on a new line below
    // the last element. The lists further down that put one element on a line follow the same
    // pattern.
    out += r.forms.empty() ? "],\n" : "\n  ],\n";
    out += "  \"unlistedFolders\": [";
    for (std::size_t i = 0; i < r.unlistedFolders.size(); ++i)
        out += std::string(i ? ", " : "") + JsonText(r.unlistedFolders[i]);
    out += "],\n";
    out += "  \"unusedEntries\": [";
    for (std::size_t i = 0; i < r.unusedEntries.size(); ++i) {
        const UnusedEntry& e = r.unusedEntries[i];
        out += std::string(i ? "," : "") + "\n    {\"section\": " + JsonText(e.section) +
               ", \"key\": " + JsonText(e.key) + ", \"line\": " + std::to_string(e.line) + "}";
    }
    out += r.unusedEntries.empty() ? "],\n" : "\n  ],\n";
    out += "  \"unmatchedSections\": [";
    for (std::size_t i = 0; i < r.unmatchedSections.size(); ++i) {
        const UnmatchedSection& s = r.unmatchedSections[i];
        out += std::string(i ? "," : "") + "\n    {\"section\": " + JsonText(s.section) +
               ", \"line\": " + std::to_string(s.line) + ", \"entries\": " + std::to_string(s.entries) + "}";
    }
    out += r.unmatchedSections.empty() ? "],\n" : "\n  ],\n";
    out += "  \"findings\": [";
    // These findings stand outside any form object, so each one carries its section.
    for (std::size_t i = 0; i < r.findings.size(); ++i)
        out += std::string(i ? "," : "") + "\n    " + JsonFinding(r.findings[i], true);
    out += r.findings.empty() ? "],\n" : "\n  ],\n";
    Totals t = Count(r);
    // Null here also when the language file stops the run, which is why "runCompletes" below tests
    // languageFileStop as well. A reader who finds "runStopsAt" null and "runCompletes" false
    // should look at "languageFileFound" and "languageFileStop".
    const FormReport* stop = r.RunStopsAt();
    // "findings" counts those of the report and of all forms together, while the "findings" list
    // above holds only the report's own. "stillToTranslate" and "cannotBeGiven" add up to
    // "untranslated".
    out += "  \"summary\": {\"forms\": " + std::to_string(r.forms.size()) +
           ", \"changed\": " + std::to_string(t.changed) +
           ", \"translated\": " + std::to_string(t.translated) +
           ", \"untranslated\": " + std::to_string(t.untranslated) +
           ", \"unusedEntries\": " + std::to_string(r.unusedEntries.size()) +
           ", \"unmatchedSections\": " + std::to_string(r.unmatchedSections.size()) +
           ", \"roundTripErrors\": " + std::to_string(t.roundTripFailures) +
           ", \"unlistedFolders\": " + std::to_string(r.unlistedFolders.size()) +
           ", \"runCompletes\": " + Bool(r.languageFileFound && r.languageFileStop.empty() && !stop) +
           ", \"runStopsAt\": " + (stop ? JsonText(stop->path) : std::string("null")) +
           ", \"lookedUp\": " + std::to_string(t.LookedUp()) + ", \"sameAsForm\": " + std::to_string(t.sameAsForm) +
           ", \"findings\": " + std::to_string(t.findings) +
           ", \"stillToTranslate\": " + std::to_string(t.untranslated - t.cannotGive) +
           ", \"cannotBeGiven\": " + std::to_string(t.cannotGive) +
           ", \"heldBack\": " + std::to_string(t.heldBack) + ", \"states\": " + JsonStates(r.states) + "}\n";
    out += "}\n";
    return out;
}

}  // namespace vsk::engine
